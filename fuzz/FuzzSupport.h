#pragma once

// Shared pieces of the fuzz targets: a Qt application object (timers need an event
// dispatcher, even though no event loop runs), quiet Qt logging, fakes for the seams, and a
// scratch program directory emptied before each input so that files never pile up between runs.

#include "common/Prompter.h"
#include "common/UrlOpener.h"
#include "device/DeviceOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

// Every box is answered with OK / Yes and nothing is shown.
class NullPrompter final : public Prompter
{
public:
    int notices = 0;
    void message(const QString &, Icon) override { }
    void notify(const QString &, Icon) override { ++notices; }
    bool askOkCancel(const QString &, Icon) override { return true; }
    bool askYesNo(const QString &, Icon) override { return true; }
    std::optional<QString> input(const QString &, const QString &) override { return QString(); }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }
};

class NullOutput final : public DeviceOutput
{
public:
    qsizetype bytesSent = 0;
    void Output(const QByteArray &bytes) override { bytesSent += bytes.size(); }
};

class NullOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override { return true; }
};

// Stops the target with a message when a property of the code under test does not hold;
// libFuzzer then saves the input as a crash.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);                    \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(msg));
        std::abort();
    }
}

inline void initQt()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    qInstallMessageHandler(quietMessages);
    static QCoreApplication app(argc, argv);
}

// A program directory that lives for the whole fuzzing run, in memory when the machine has a
// tmpfs: the targets write files on every input, and a disk (with its syncs) would make them crawl.
// libFuzzer ends without running destructors, so scripts/fuzz names a folder (DUVCID_FUZZ_DIR)
// that it removes afterwards.
inline QString scratchDir()
{
    static QTemporaryDir dir = [] {
        QString base = qEnvironmentVariable("DUVCID_FUZZ_DIR");
        if (base.isEmpty() && QFileInfo(QStringLiteral("/dev/shm")).isWritable())
            base = QStringLiteral("/dev/shm");
        if (base.isEmpty())
            return QTemporaryDir();
        return QTemporaryDir(base + QStringLiteral("/duvcid-fuzz-XXXXXX"));
    }();
    return dir.path();
}

// Empties the scratch directory (files only; the targets make no folders).
inline void clearScratch()
{
    QDir dir(scratchDir());
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        dir.remove(name);
}

inline void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile::remove(path); // a new file, not a truncated one: no flush forced on close
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
}

} // namespace fuzz

// A device that hands out at most `piece` bytes per read.
class TrickleDevice final : public QIODevice
{
public:
    TrickleDevice(QByteArray data, qint64 piece)
        : m_data(std::move(data))
        , m_piece(piece)
    {
        open(QIODevice::ReadOnly);
    }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min({max, m_piece, qint64(m_data.size()) - m_pos});
        if (n <= 0)
            return m_pos >= m_data.size() ? -1 : 0;
        std::memcpy(out, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
    bool isSequential() const override { return true; }

private:
    QByteArray m_data;
    qint64 m_piece;
    qint64 m_pos = 0;
};
