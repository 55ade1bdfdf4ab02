#pragma once

#include "app/widgets/CloseGuard.h"
#include "app/widgets/OptionWindows.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class CallAlertsWiring;
class CallbackBoard;
class CallbacksWiring;
struct CallbackItem;
class CallListView;
class CallerCards;
class CallReportPrinting;
class CentralArea;
class Cidcfg;
class HistoryLaunchers;
class LinePanel;
class MainMenus;
class MainTray;
class OfficeStatePanel;
class PhoneBookEditorHost;
class PhoneBookPanel;
class Preferencias;
class ProgramState;
class QAction;
class RedeEscritorio;
class StatusPanels;
class TrayControl;

// The main window: it builds its parts (menus, central area, status bar, tray, the windows it
// opens), joins them to the program's state, owns the display timer Timer5 and runs the
// start-up and shutdown sequences; the work itself is done by the core objects of ProgramState.
class DuvCid final : public QMainWindow
{
    Q_OBJECT
public:
    explicit DuvCid(ProgramState &state, QWidget *parent = nullptr);
    ~DuvCid() override;

    // Start-up, in order: centre, tray icon, SETUP, call list, show, timers, panel, menus,
    // buffer, Timer5 and poll, serial port, status bar, clock setting.
    void Form_Load();
    // Shutdown ("Sair", the close box, or the session ending the program): tray icon removed,
    // port closed, index rebuilt. Runs once. bySignal: the session ends the program and no
    // question may wait for an answer.
    void shutdown(bool bySignal = false);
    bool isShutDown() const { return m_shutDown; }

    // Display tick: link-activity images and the settings window's preview.
    void Timer5_Timer();
    void Rodape();

    // Menu handlers.
    void Ler1_Click();
    void Imprime2_Click();
    void Visualizar_Click();
    void sair_Click();
    void Limpa1_Click();
    void Cadastro_Click();
    void Produtos_Click();
    void mnu_Par_Click();
    // "Preferências...": through the password window like "Setup geral".
    void Preferencias_Click();
    // "Rede do escritório...": through the password window like "Setup geral".
    void RedeEscritorio_Click();
    void INFO_Click();
    void DV3HELP_Click();
    void Image7_Click();

    CallListView *callListView() const { return m_listView; }
    CallerCards &callerCards() const { return *m_cards; }
    LinePanel *linePanel() const { return m_linePanel; }
    Cidcfg *settingsWindow() const { return m_cidcfg; }
    // The Preferences window while it is open.
    Preferencias *preferencesWindow() const { return m_options->preferences(); }
    // The "Rede do escritório" window while it is open.
    RedeEscritorio *officeNetworkWindow() const { return m_options->officeNetwork(); }
    // The broker connection in the status bar's office panel: state as the text, the reason and
    // the number of messages from the broker that were dropped as the tip. The panel shows only
    // on a station or a desk.
    void showOfficeState(const QString &state, const QString &reason, int dropped);
    QAction *action(const QString &name) const;
    // The office's callback list on the menus, status bar, tray, call rows, caller cards,
    // notifications and statistics; nothing when board is null (the copy is alone). Once.
    // archive: the concluded callbacks of a number the station keeps in its months' files.
    void followCallbacks(
        CallbackBoard *board, std::function<QList<CallbackItem>(const QString &)> archive = {});
    CallbacksWiring *callbacksWiring() const { return m_callbacks; }

    // Monitoring that never stops unnoticed: the tray, the close question, the banner.
    TrayControl *trayControl() const { return m_trayControl; }
    // Tests answer the close question and say whether a tray exists (offscreen has none).
    void setCloseQuestion(ClosePolicy::Question ask) { m_closeGuard->setQuestion(std::move(ask)); }
    void setTrayAvailableCheck(std::function<bool()> check)
    {
        m_closeGuard->setTrayAvailableCheck(std::move(check));
    }
    // Brings the window back from the tray.
    void showFromTray();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildParts();
    void buildStatusBar();
    void connectProgram();
    void SETUP();
    void ListView1_ItemClick(int row, const QString &number);

    ProgramState &m_state;
    MainMenus *m_menus = nullptr;
    CentralArea *m_central = nullptr;
    CallListView *m_listView = nullptr;
    LinePanel *m_linePanel = nullptr;
    StatusPanels *m_status = nullptr;
    OfficeStatePanel *m_officePanel = nullptr;
    PhoneBookPanel *m_phoneBookPanel = nullptr;
    Cidcfg *m_cidcfg = nullptr;
    std::unique_ptr<CallReportPrinting> m_reports;
    PhoneBookEditorHost *m_editor = nullptr;
    OptionWindows *m_options = nullptr;
    std::unique_ptr<CallAlertsWiring> m_alerts;
    CallerCards *m_cards = nullptr;
    HistoryLaunchers *m_history = nullptr;
    CloseGuard *m_closeGuard = nullptr;
    MainTray *m_tray = nullptr;
    TrayControl *m_trayControl = nullptr;
    CallbacksWiring *m_callbacks = nullptr;
    QTimer m_timer5;
    bool m_shutDown = false;
};
