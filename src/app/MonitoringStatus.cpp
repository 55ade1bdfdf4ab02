#include "app/MonitoringStatus.h"

#include "app/AppMessages.h"

QString MonitoringStatus::bannerText() const
{
    if (m_recording)
        return {};
    return m_reason.isEmpty() ? AppMessages::NotRecordingBanner
                              : AppMessages::NotRecordingBannerWhy.arg(m_reason);
}

QString MonitoringStatus::trayTip() const
{
    return m_recording ? AppMessages::TrayTip
                       : AppMessages::TrayTip + QLatin1Char('\n') + AppMessages::TrayNotRecording;
}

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
    m_reason.clear();
    if (m_recording)
        return;
    m_recording = true;
    Q_EMIT changed(true);
}
