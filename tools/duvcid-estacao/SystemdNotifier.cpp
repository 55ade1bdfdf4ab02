#include "SystemdNotifier.h"

#include <systemd/sd-daemon.h>

#include <algorithm>

SystemdNotifier::SystemdNotifier(QObject *parent)
    : QObject(parent)
{
    uint64_t usec = 0;
    // The timer runs on the event loop: a loop that hangs stops the pings and systemd restarts us.
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0) {
        m_watchdog.setInterval(int(std::clamp<uint64_t>(usec / 2000, 100, 3600 * 1000)));
        connect(&m_watchdog, &QTimer::timeout, this, [] { sd_notify(0, "WATCHDOG=1"); });
        m_watchdog.start();
    }
}

void SystemdNotifier::ready(const QString &text)
{
    sd_notify(0, ("READY=1\nSTATUS=" + text.simplified().toUtf8()).constData());
    if (m_watchdog.isActive())
        sd_notify(0, "WATCHDOG=1");
}

void SystemdNotifier::status(const QString &text)
{
    sd_notify(0, ("STATUS=" + text.simplified().toUtf8()).constData());
}

void SystemdNotifier::stopping()
{
    m_watchdog.stop();
    sd_notify(0, "STOPPING=1");
}
