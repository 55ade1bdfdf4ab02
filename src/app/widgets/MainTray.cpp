/*
 * Owns the tray icon and its TrayControl, and turns the control's requests into window calls:
 * show, show and open the phone book, or quit. Call messages remember their number, so a click on
 * the message reports which call it was.
 */
#include "app/widgets/MainTray.h"

#include "app/AppMessages.h"
#include "app/widgets/AppIcon.h"
#include "app/widgets/DuvCid.h"
#include "app/widgets/TrayControl.h"
#include "common/ProgramTitle.h"

#include <QSystemTrayIcon>

MainTray::MainTray(MonitoringStatus &status, DuvCid &window)
    : QObject(&window)
{
    m_icon = new QSystemTrayIcon(AppIcon::icon(), this);
    m_icon->setObjectName(QStringLiteral("TrayIcon"));
    m_icon->setToolTip(AppMessages::TrayTip);
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] {
        // An empty number means no call message was shown yet, so the click emits nothing.
        if (!m_messageNumber.isEmpty())
            Q_EMIT callMessageClicked(m_messageNumber);
    });
    m_control = new TrayControl(*m_icon, status, this);
    connect(m_control, &TrayControl::showRequested, &window, &DuvCid::showFromTray);
    connect(m_control, &TrayControl::phoneBookRequested, &window, [&window] {
        window.showFromTray();
        window.Cadastro_Click();
    });
    connect(m_control, &TrayControl::quitRequested, &window, &DuvCid::sair_Click);
    // The icon and its control are made even where no tray exists; only showing the icon depends
    // on the tray.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon->show();
}

void MainTray::showCallMessage(const QString &title, const QString &body, const QString &number, int ms)
{
    // Without a tray, m_messageNumber is also left unchanged.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_messageNumber = number;
    m_icon->showMessage(title, body, AppIcon::icon(), ms);
}

void MainTray::tellStillRunning()
{
    // std::exchange returns the old flag, so only the first call in a run shows the message.
    if (!std::exchange(m_toldStillRunning, true))
        m_icon->showMessage(ProgramTitle, AppMessages::StillRunning, AppIcon::icon(), 5000);
}

void MainTray::hide()
{
    m_icon->hide();
}
