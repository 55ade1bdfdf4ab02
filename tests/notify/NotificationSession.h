#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <csignal>

#include <gtest/gtest.h>

// A test that needs the private desktop skips where its programs are missing, except under CI
// (the variable CI set), where the programs belong to the machine and their absence is a failure.
#define DESKTOP_REQUIRED(ready, why)                                                                         \
    do {                                                                                                     \
        if (!(ready)) {                                                                                      \
            if (qEnvironmentVariableIsSet("CI"))                                                             \
                FAIL() << "CI sem área de trabalho de teste: " << (why).toStdString();                       \
            GTEST_SKIP() << "servidor de notificações indisponível: " << (why).toStdString();                \
        }                                                                                                    \
    } while (false)

// A private desktop for one test: a session bus started by dbus-run-session, an X server
// (Xvfb) and the dunst notification daemon showing on it. ready() is false, with the reason in
// why(), when any of them cannot start here.
class NotificationSession
{
public:
    NotificationSession()
    {
        m_x.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        if (!m_x.waitForStarted(5000) || !waitForLine(m_x, m_display)) {
            m_why = QStringLiteral("Xvfb não iniciou");
            return;
        }
        m_display.prepend(u':');
        // dbus-run-session keeps the bus while its child lives; the child prints the bus
        // address and its own process id, then waits to be ended.
        m_bus.start(QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("echo \"$DBUS_SESSION_BUS_ADDRESS\"; echo $$; exec sleep 600")});
        QString pid;
        if (!m_bus.waitForStarted(5000) || !waitForLine(m_bus, m_address) || !waitForLine(m_bus, pid)) {
            m_why = QStringLiteral("dbus-run-session não iniciou");
            return;
        }
        m_busChild = pid.toLongLong();
        m_connection
            = QDBusConnection::connectToBus(m_address, QStringLiteral("test-session-%1").arg(m_busChild));
        if (!m_connection.isConnected()) {
            m_why = QStringLiteral("barramento de sessão inacessível: ") + m_address;
            return;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        m_daemon.setProcessEnvironment(env);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("dunst"), {});
        if (!m_daemon.waitForStarted(5000)) {
            m_why = QStringLiteral("dunst não iniciou: ") + m_daemon.errorString();
            return;
        }
        QDeadlineTimer deadline(10000);
        while (
            !m_connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications"))) {
            if (deadline.hasExpired() || m_daemon.state() == QProcess::NotRunning) {
                m_why = QStringLiteral("dunst não registrou o serviço de notificações");
                return;
            }
            QThread::msleep(50);
        }
        m_ready = true;
    }

    ~NotificationSession()
    {
        stop(m_daemon);
        if (m_busChild > 0)
            ::kill(pid_t(m_busChild), SIGTERM);
        m_bus.waitForFinished(5000);
        stop(m_bus);
        stop(m_x);
        QDBusConnection::disconnectFromBus(m_connection.name());
    }

    bool ready() const { return m_ready; }
    QString why() const { return m_why; }
    QDBusConnection bus() const { return m_connection; }
    QString display() const { return m_display; }
    qint64 daemonPid() const { return m_daemon.processId(); }

private:
    static bool waitForLine(QProcess &p, QString &line)
    {
        QDeadlineTimer deadline(10000);
        while (!p.canReadLine()) {
            if (deadline.hasExpired() || !p.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
        line = QString::fromLocal8Bit(p.readLine()).trimmed();
        return !line.isEmpty();
    }
    static void stop(QProcess &p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        p.terminate();
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(3000);
        }
    }

    QProcess m_x;
    QProcess m_bus;
    QProcess m_daemon;
    qint64 m_busChild = 0;
    QString m_display;
    QString m_address;
    QDBusConnection m_connection {QString()};
    QString m_why;
    bool m_ready = false;
};
