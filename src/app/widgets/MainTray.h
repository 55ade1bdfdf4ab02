#pragma once

#include <QObject>

class DuvCid;
class MonitoringStatus;
class QSystemTrayIcon;
class TrayControl;

// The main window's notification-area icon, made at start and shown where the desktop has a
// tray: its menu and its look while calls are not recorded (TrayControl) and what they do to
// the window, a call's message where the desktop shows no notifications, and the word that the
// program still runs once the window went to the tray.
class MainTray final : public QObject
{
    Q_OBJECT
public:
    MainTray(MonitoringStatus &status, DuvCid &window);

    TrayControl *control() const { return m_control; }
    void showCallMessage(const QString &title, const QString &body, const QString &number, int ms);
    // Said once a run.
    void tellStillRunning();
    void hide();

Q_SIGNALS:
    // The message of the call from number was clicked.
    void callMessageClicked(const QString &number);

private:
    QSystemTrayIcon *m_icon = nullptr;
    TrayControl *m_control = nullptr;
    QString m_messageNumber; // the number of the call message shown last
    bool m_toldStillRunning = false;
};
