#pragma once

#include "common/UrlOpener.h"
#include "device/DeviceOutput.h"
#include "phonebook/PhoneRecord.h"
#include "support/Openers.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs mounted on a temporary folder, standing for a full disk or a read-only program
// directory. Mounting needs root (or a mount namespace); when it is refused, mounted() is false
// and the test skips.
class TmpfsMount
{
public:
    explicit TmpfsMount(const char *size = "size=64k")
        : m_options(size)
    {
        if (!m_dir.isValid())
            return;
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, m_options) == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~TmpfsMount()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return QDir(path()).filePath(name); }

    bool setReadOnly(bool readOnly)
    {
        const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", flags, m_options) == 0;
    }

    // Takes every free byte with a filler file, so that the next write that needs room fails
    // with ENOSPC. Returns the bytes taken.
    qint64 fill()
    {
        const int fd = ::open(QFile::encodeName(file(QStringLiteral(".filler"))).constData(),
            O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return 0;
        qint64 taken = 0;
        const QByteArray block(4096, 'x');
        for (qsizetype chunk : {qsizetype(4096), qsizetype(1)}) {
            for (;;) {
                const ssize_t n = ::write(fd, block.constData(), size_t(chunk));
                if (n <= 0)
                    break;
                taken += n;
            }
        }
        ::close(fd);
        return taken;
    }
    void unfill() { QFile::remove(file(QStringLiteral(".filler"))); }

private:
    QTemporaryDir m_dir; // outlives the mount on it
    const char *m_options;
    bool m_mounted = false;
    QString m_error;
};

#define SKIP_UNLESS_MOUNTED(m)                                                                               \
    if (!(m).mounted())                                                                                      \
    GTEST_SKIP() << "tmpfs mount not permitted here: " << (m).error().toStdString()

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// The files of a folder by name (hidden ones too), for comparing before and after.
inline QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> out;
    const QDir d(dir);
    for (const QString &name : d.entryList(QDir::Files | QDir::Hidden))
        out.insert(name, readBytes(d.filePath(name)));
    return out;
}

// A phone book of `count` contacts whose names and phones carry the record number and a tag, so
// that two books (old and new) differ in every record.
inline QByteArray phoneBookBytes(int count, const QString &tag)
{
    QByteArray out;
    out.reserve(qsizetype(count) * PhoneRecord::Size);
    for (int n = 1; n <= count; ++n) {
        PhoneRecord r;
        r[PhoneRecord::Nome] = QStringLiteral("Contato %1 %2").arg(tag).arg(n);
        r[PhoneRecord::Cidade] = QStringLiteral("São Paulo");
        r[PhoneRecord::LFone1] = QStringLiteral("11%1").arg(30000000 + n);
        r[PhoneRecord::LFone2] = QStringLiteral("19%1").arg(40000000 + n * 7);
        r[PhoneRecord::Obs] = QStringLiteral("Cliente desde %1").arg(tag);
        out += r.toBytes();
    }
    return out;
}

// The device and the web page of a core run whose bytes and pages do not matter to the test.
class NullOutput final : public DeviceOutput
{
public:
    void Output(const QByteArray &) override { }
};

using NullOpener = NoOpener;
