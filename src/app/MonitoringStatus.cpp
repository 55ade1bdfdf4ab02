/*
 * Turns port and device reports into the banner text, the tray tip and one changed signal.
 * m_recording follows the serial port (or the broker, for a desk), and m_silentPort follows the
 * device behind it; recording() is true only when both are well. Each slot emits changed only when
 * something shown would differ, so a repeated report stays quiet.
 */
#include "app/MonitoringStatus.h"

#include "app/AppMessages.h"

QString MonitoringStatus::bannerText() const
{
    // While the port works, only a silent device can fill the banner, so an answering device
    // leaves it empty.
    if (m_recording)
        return m_silentPort.isEmpty() ? QString() : AppMessages::DeviceSilent.arg(m_silentPort);
    if (m_fromBroker)
        return m_reason.isEmpty() ? AppMessages::DeskNotReceivingBanner
                                  : AppMessages::DeskNotReceivingBannerWhy.arg(m_reason);
    return m_reason.isEmpty() ? AppMessages::NotRecordingBanner
                              : AppMessages::NotRecordingBannerWhy.arg(m_reason);
}

QString MonitoringStatus::trayTip() const
{
    if (m_recording)
        return m_silentPort.isEmpty()
            ? AppMessages::TrayTip
            : AppMessages::TrayTip + QLatin1Char('\n') + AppMessages::DeviceSilent.arg(m_silentPort);
    return AppMessages::TrayTip + QLatin1Char('\n')
        + (m_fromBroker ? AppMessages::DeskTrayNotReceiving : AppMessages::TrayNotRecording);
}

// std::exchange reads the old state while setting false, so changed fires on the first loss, or
// when a lost port gets a new text; portLost("") while already lost emits nothing.
void MonitoringStatus::portLost(const QString &reason)
{
    // A later text for the same loss (the status bar's path and reason) replaces a vaguer one.
    const bool newReason = !reason.isEmpty() && reason != m_reason;
    if (newReason)
        m_reason = reason;
    if (std::exchange(m_recording, false) || newReason)
        Q_EMIT changed(false);
}

void MonitoringStatus::portWorks()
{
    // Cleared even when already recording, so a later loss with the old text still counts as news.
    m_reason.clear();
    if (m_recording)
        return;
    m_recording = true;
    // Emits recording(), which stays false while a device is silent.
    Q_EMIT changed(recording());
}

void MonitoringStatus::deviceSilent(const QString &port)
{
    if (m_silentPort == port)
        return;
    m_silentPort = port;
    // While the port is lost the banner speaks of the port: nothing shown changes.
    if (m_recording)
        Q_EMIT changed(recording());
}

void MonitoringStatus::deviceAnswers()
{
    if (m_silentPort.isEmpty())
        return;
    m_silentPort.clear();
    if (m_recording)
        Q_EMIT changed(recording());
}
