#pragma once

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

class MonitoringStatus;
class QAction;
class QIcon;
class QMenu;

// The notification-area icon's behaviour: its menu (Mostrar, Agenda, Sair), a click that
// shows the main window, and an icon and tip that change while calls are not being recorded.
class TrayControl final : public QObject
{
    Q_OBJECT
public:
    TrayControl(QSystemTrayIcon &tray, MonitoringStatus &status, QObject *parent = nullptr);
    ~TrayControl() override;

    QMenu *menu() const { return m_menu.get(); }
    // A line under the tip's (the callbacks waiting); empty: none.
    void setTipLine(const QString &line);
    QString tipLine() const { return m_tipLine; }

    // The icon while the device is away: the program's icon with a warning mark.
    static QIcon notRecordingIcon();

Q_SIGNALS:
    void showRequested();
    void phoneBookRequested();
    void quitRequested();

private:
    void follow();

    // The window may delete the icon first.
    QPointer<QSystemTrayIcon> m_tray;
    MonitoringStatus &m_status;
    std::unique_ptr<QMenu> m_menu;
    QString m_tipLine;
};
