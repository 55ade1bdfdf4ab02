#pragma once

#include <QObject>
#include <QString>

// Whether calls are being identified and recorded: false while the serial port to the device
// is lost or could not be opened, or the device on it does not answer its poll. The tray icon,
// its tip and the banner above the call list follow it, so a stopped monitor is never one grey
// sentence in the status bar.
class MonitoringStatus final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A desk of the office network: its calls come from the broker, not a device, and the
    // texts say so.
    void setFromBroker(bool fromBroker) { m_fromBroker = fromBroker; }

    bool recording() const { return m_recording && m_silentPort.isEmpty(); }
    // The port's own problem text (path and reason), empty while the port works.
    QString reason() const { return m_reason; }
    // The banner above the call list; empty while recording.
    QString bannerText() const;
    // The tray icon's tip: the program's own tip, and the warning while not recording.
    QString trayTip() const;

public Q_SLOTS:
    void portLost(const QString &reason);
    void portWorks();
    // The device on the port ("Com1") lets its polls pass unanswered; a lost port is the
    // bigger problem and is shown first.
    void deviceSilent(const QString &port);
    void deviceAnswers();

Q_SIGNALS:
    void changed(bool recording);

private:
    bool m_recording = true; // the port works
    bool m_fromBroker = false;
    QString m_reason;
    QString m_silentPort; // the port whose device does not answer; empty while it does
};
