#pragma once

#include "support/EventLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

// The device simulator as a child process: started with a symlink to its terminal and a log
// file in a temporary folder, commands written to its standard input.
class CidsimProcess
{
public:
    static QString program() { return QStringLiteral(DUVCID_BUILD_DIR "/cidsim"); }

    // Starts cidsim with the extra arguments; false with errorString() when it does not come up.
    bool start(const QStringList &arguments = {})
    {
        if (!QFile::exists(program())) {
            m_error = QStringLiteral("cidsim is not built: build the cidsim target first");
            return false;
        }
        m_process.setProgram(program());
        m_process.setArguments(
            QStringList {QStringLiteral("--link"), linkPath(), QStringLiteral("--log"), logPath()}
            + arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000) || !m_process.waitForReadyRead(5000)) {
            m_error = QStringLiteral("cidsim did not start: ") + m_process.errorString();
            return false;
        }
        m_ptyPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
        return !m_ptyPath.isEmpty();
    }
    ~CidsimProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    void command(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(1000);
    }

    QString ptyPath() const { return m_ptyPath; }
    QString linkPath() const { return m_dir.filePath(QStringLiteral("device")); }
    QString logPath() const { return m_dir.filePath(QStringLiteral("cidsim.log")); }
    QString errorString() const { return m_error; }
    QByteArray log() const
    {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The bytes the simulator received, in order, from its "rx <hex>" log lines.
    QByteArray received() const
    {
        QByteArray out;
        for (const QByteArray &line : log().split('\n')) {
            const qsizetype at = line.indexOf(" rx ");
            if (at >= 0)
                out += QByteArray::fromHex(line.mid(at + 4, 2));
        }
        return out;
    }
    QProcess &process() { return m_process; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_ptyPath;
    QString m_error;
};
