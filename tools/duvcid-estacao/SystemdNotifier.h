#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// Tells the service manager about the service through libsystemd's sd_notify: ready once the
// call pipeline runs, a status line, stopping, and the watchdog's "alive" from the event loop at
// half the interval the unit asks for. Without NOTIFY_SOCKET (not started by systemd) every call
// does nothing.
class SystemdNotifier final : public QObject
{
    Q_OBJECT
public:
    explicit SystemdNotifier(QObject *parent = nullptr);

    void ready(const QString &status);
    void status(const QString &status);
    void stopping();
    // Milliseconds between WATCHDOG=1, 0 when the unit has no watchdog.
    int watchdogIntervalMs() const { return m_watchdog.isActive() ? m_watchdog.interval() : 0; }

private:
    QTimer m_watchdog;
};
