#pragma once

#include "office/OfficeSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

// Runs the real program against the real simulator: a temporary program directory holding a
// copy of build/duvcid, a private settings store whose Com1 points at cidsim's terminal, and
// the simulator's byte log.
class E2eHarness
{
public:
    E2eHarness()
    {
        QDir(m_root.path()).mkpath(QStringLiteral("app"));
        QDir(m_root.path()).mkpath(QStringLiteral("config/DuvCid"));
        QDir(m_root.path()).mkpath(QStringLiteral("bin"));
        QFile::copy(QStringLiteral(DUVCID_BUILD_DIR "/duvcid"), appFile(QStringLiteral("duvcid")));
    }
    ~E2eHarness()
    {
        for (QProcess *p : {&m_app, &m_app2, &m_sim}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    QString root() const { return m_root.path(); }
    QString appDir() const { return m_root.filePath(QStringLiteral("app")); }
    QString appFile(const QString &name) const { return QDir(appDir()).filePath(name); }
    QString simLog() const { return m_root.filePath(QStringLiteral("sim.log")); }
    QString ttyLink() const { return m_root.filePath(QStringLiteral("tty")); }
    QString openedUrlsFile() const { return m_root.filePath(QStringLiteral("opened-urls.txt")); }

    QByteArray readAppFile(const QString &name) const
    {
        QFile f(appFile(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeAppFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(appFile(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    // Starts cidsim with its terminal linked at ttyLink(); true once it printed its path.
    bool startSimulator(const QStringList &extraArgs = {})
    {
        m_sim.setProgram(QStringLiteral(DUVCID_BUILD_DIR "/cidsim"));
        m_sim.setArguments(QStringList {QStringLiteral("--fast"), QStringLiteral("--link"), ttyLink(),
                               QStringLiteral("--log"), simLog()}
            + extraArgs);
        m_sim.start();
        if (!m_sim.waitForStarted(5000))
            return false;
        return waitFor([this] { return m_sim.canReadLine(); }, 5000) && !m_sim.readLine().trimmed().isEmpty();
    }
    void simCommand(const QByteArray &line) { m_sim.write(line + '\n'); }

    // The settings store of the program: port 1 is the simulator's terminal (or path).
    void writePortStore(const QString &com1Path)
    {
        QSettings store(m_root.filePath(QStringLiteral("config/DuvCid/DuvCid.conf")), QSettings::IniFormat);
        store.setValue(QStringLiteral("Properties/Com1"), com1Path);
        store.sync();
    }

    // The office network's part of the same store (group "Rede").
    void writeOfficeStore(const OfficeSettings &office)
    {
        QSettings store(m_root.filePath(QStringLiteral("config/DuvCid/DuvCid.conf")), QSettings::IniFormat);
        office.save(store);
    }

    QProcessEnvironment appEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A stand-in for the system's URL handler records what the program hands over.
        env.insert(QStringLiteral("PATH"), m_root.filePath(QStringLiteral("bin")) + u':' + env.value("PATH"));
        env.insert(QStringLiteral("OPENED_URLS"), openedUrlsFile());
        return env;
    }
    void installFakeOpener() const
    {
        const QString path = m_root.filePath(QStringLiteral("bin/xdg-open"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("#!/bin/sh\nprintf '%s\\n' \"$#:$1\" >> \"$OPENED_URLS\"\n");
            f.close();
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
    }

    bool startApp() { return start(m_app); }
    // The program's standard error is kept for appErrors() instead of passed on (set before startApp).
    void captureAppErrors() { m_captureErrors = true; }
    // What the program wrote to standard error so far (its monitoring log lines among it).
    QString appErrors()
    {
        m_appErrors += m_app.readAllStandardError();
        return QString::fromUtf8(m_appErrors);
    }
    bool startSecondApp() { return start(m_app2); }
    QProcess &app() { return m_app; }
    QProcess &secondApp() { return m_app2; }
    QProcess &simulator() { return m_sim; }

    QByteArray readSimLog() const
    {
        QFile f(simLog());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Bytes the simulator received, in order, from its log lines "<time> rx <hex>".
    QByteArray simReceived() const
    {
        QFile f(simLog());
        QByteArray out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 3 && parts[1] == "rx")
                out += QByteArray::fromHex(parts[2]);
        }
        return out;
    }

    // The day's log the program writes: the log<MMdd>.idc found in its directory (the newest
    // when a run crossed midnight), else the one of today's date.
    QString dailyLogName() const
    {
        const QFileInfoList logs
            = QDir(appDir()).entryInfoList({QStringLiteral("log????.idc")}, QDir::Files, QDir::Time);
        if (!logs.isEmpty())
            return logs.first().fileName();
        return QStringLiteral("log%1.idc").arg(QDate::currentDate().toString(QStringLiteral("MMdd")));
    }

    // Waits until the program has sent the poll "h" this many times after the simulator had
    // received `before` bytes. The poll only goes out after two seconds of quiet on the line,
    // so the second one means all that was sent before has been read and a silence followed.
    bool waitForPolls(qsizetype before, int polls, int ms) const
    {
        return waitFor([&] { return simReceived().mid(before).count('h') >= polls; }, ms);
    }

    static bool waitFor(const std::function<bool()> &done, int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
        return true;
    }

private:
    bool start(QProcess &p)
    {
        p.setProgram(appFile(QStringLiteral("duvcid")));
        p.setProcessEnvironment(appEnvironment());
        p.setProcessChannelMode(m_captureErrors && &p == &m_app ? QProcess::ForwardedOutputChannel
                                                                : QProcess::ForwardedErrorChannel);
        p.start();
        return p.waitForStarted(5000);
    }

    QTemporaryDir m_root;
    QProcess m_sim;
    QProcess m_app;
    QProcess m_app2;
    bool m_captureErrors = false;
    QByteArray m_appErrors;
};
