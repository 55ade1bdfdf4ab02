#include "app/widgets/DuvCid.h"

#include "app/AppMessages.h"
#include "app/ProgramState.h"
#include "app/TodayCalls.h"
#include "app/widgets/AppIcon.h"
#include "app/widgets/CallAlertsWiring.h"
#include "app/widgets/CallReportPrinting.h"
#include "app/widgets/CallbacksWiring.h"
#include "app/widgets/CentralArea.h"
#include "app/widgets/HistoryLaunchers.h"
#include "app/widgets/MainMenus.h"
#include "app/widgets/MainTray.h"
#include "app/widgets/OfficeStatePanel.h"
#include "app/widgets/PhoneBookEditorHost.h"
#include "app/widgets/PhoneBookPanel.h"
#include "app/widgets/StatusPanels.h"
#include "callbacks/CallbackItem.h"
#include "calllog/widgets/CallListView.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/widgets/WindowPlacement.h"
#include "device/widgets/LinePanel.h"
#include "device/widgets/LinkActivityImages.h"
#include "help/widgets/Cidinfo.h"
#include "help/widgets/HelpWindow.h"
#include "office/OfficeSettings.h"
#include "office/OfficeStation.h"
#include "settings/widgets/Cidcfg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStatusBar>

namespace {

// The caller card lists at most this many callbacks of its number from the station's files.
constexpr int MaxCardCallbacks = 20;

} // namespace

DuvCid::DuvCid(ProgramState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("DuvCid"));
    setWindowTitle(QStringLiteral("DuvCid - Identificador de Chamadas"));
    setWindowIcon(AppIcon::icon());
    resize(980, 620);
    WindowPlacement::attach(this, nullptr, QStringLiteral("Principal"));
    buildParts();
    m_timer5.setInterval(20);
    connect(&m_timer5, &QTimer::timeout, this, &DuvCid::Timer5_Timer);
    connectProgram();
    // The station keeps done callbacks in its months' files; a desk has only what is published
    // and asks the station about a card's number for the rest.
    followCallbacks(m_state.callbacks(),
        [this](const QString &number) { return m_state.callbacksOfNumber(number, MaxCardCallbacks); });
    if (m_callbacks && m_state.callerDetails())
        m_callbacks->followStationAnswers(*m_state.callerDetails());
}

DuvCid::~DuvCid()
{
    m_state.phoneBook.setStoreNotice({}); // the phone book outlives this window
    delete m_cidcfg;
}

void DuvCid::buildParts()
{
    m_menus = new MainMenus(*this);
    m_central = new CentralArea(m_state.monitoring, m_state.callList, this);
    m_listView = m_central->listView();
    m_linePanel = m_central->linePanel();
    setCentralWidget(m_central);
    buildStatusBar();
    // The settings window is created with the main window and lives, hidden, to the end: its
    // fields are the live settings the rest of the program reads.
    m_cidcfg = new Cidcfg(m_state.settings, m_state.prompter, m_state.serial, m_state.config,
        m_state.portSetup, Cidcfg::screenFonts(), nullptr);
    m_cidcfg->setAttribute(Qt::WA_QuitOnClose, false);
    WindowPlacement::attach(m_cidcfg, this, QStringLiteral("Configuracoes"));
    m_reports = std::make_unique<CallReportPrinting>(m_state, *this);
    m_editor = new PhoneBookEditorHost(m_state, m_reports->printer(), *this);
    m_options = new OptionWindows(m_state, *this);
    m_alerts = std::make_unique<CallAlertsWiring>(m_state, *m_cidcfg, *m_listView, *m_editor, *this);
    m_cards = &m_alerts->cards();
    m_history = new HistoryLaunchers(m_state, m_reports->printer(), *m_cards, *this);
    m_closeGuard = new CloseGuard(m_state.desk, m_state.prompter, *this);
}

void DuvCid::buildStatusBar()
{
    m_status = new StatusPanels(*statusBar());
    // The broker connection, on a station or a desk only; the role changes at the next start.
    m_officePanel = new OfficeStatePanel(m_state, this);
    m_status->addPanel(m_officePanel);
    m_officePanel->setVisible(OfficeSettings::load().role != OfficeSettings::Role::Alone);
    // The phone book on the office's server: connected or down (hidden for phone.dat).
    m_phoneBookPanel = new PhoneBookPanel(m_state.phoneBook, this);
    m_status->addPanel(m_phoneBookPanel);
    m_phoneBookPanel->refresh();
}

void DuvCid::connectProgram()
{
    // A device back or a new one: the port panels first, then the problem panel says so.
    connect(&m_state.serial, &SerialLink::restored, this, &DuvCid::Rodape);
    connect(&m_state.serial, &SerialLink::appeared, this, &DuvCid::Rodape);
    m_status->followProgram(m_state);
    m_status->followPrinting(m_reports->report());
    m_menus->followDevice(m_state.device);
    m_menus->followHistory(*m_history);
    m_central->followDevice(m_state.device);
    connect(&m_state.device, &DeviceController::serialActivity, this, [this] { m_timer5.start(20); });
    connect(&m_state, &ProgramState::officeLinesUnknown, m_linePanel, &LinePanel::setStatesUnknown);
    connect(&m_state, &ProgramState::reported, m_listView, &CallListView::selectNewest);
    connect(m_central, &CentralArea::logoClicked, this, &DuvCid::Image7_Click);
    connect(m_listView, &CallListView::rowClicked, this, &DuvCid::ListView1_ItemClick);
    // Another desk changed the shared phone book, or the server was lost or found again.
    connect(m_phoneBookPanel, &PhoneBookPanel::storeChanged, this, [this] {
        m_alerts->nameRowsOfAddedContact();
        m_editor->followStore();
    });
    // The editor's own saves end here, once the index holds them.
    connect(m_phoneBookPanel, &PhoneBookPanel::indexed, m_alerts.get(),
        &CallAlertsWiring::nameRowsOfAddedContact);
    connect(m_options, &OptionWindows::phoneBookReplaced, m_editor, &PhoneBookEditorHost::storeReplaced);
    m_central->followSettingsWindow(*m_cidcfg, m_state.settings);
    connect(
        m_cidcfg, &Cidcfg::clockSettingsRequested, &m_state.device, &DeviceController::startSettingsCommand);
    connect(m_cidcfg, &Cidcfg::clockSequenceStopped, &m_state.device, &DeviceController::stopClockSequence);
    connect(m_cidcfg, &Cidcfg::cancelled, this, &DuvCid::Rodape);
    connect(m_cidcfg, &Cidcfg::rodapeRequested, this, &DuvCid::Rodape);
}

void DuvCid::SETUP()
{
    m_state.loadSettings(Cidcfg::screenFonts());
    m_cidcfg->Form_Load();
    m_listView->applyAppearance(m_state.settings);
}

void DuvCid::Form_Load()
{
    // 1. The window opens centred on the screen, or where the user left it (WindowPlacement).
    // 2. Notification-area icon; shown where the desktop has a tray.
    m_tray = new MainTray(m_state.monitoring, *this);
    m_trayControl = m_tray->control();
    m_alerts->useTray(*m_tray);
    if (m_callbacks)
        m_callbacks->useTray(*m_trayControl);
    // 4. Configuration and the call list's layout, then SetupCallList: no rows, sorting off.
    SETUP();
    m_state.callList.clear();
    m_state.callList.setSortingEnabled(false);
    // Before the port opens, so the day's calls are in order below any call that comes now.
    // A problem goes over the notice panel, which the clock set at start would soon write over.
    if (m_state.desk.todayCallsAtStart)
        m_status->showMessage(TodayCalls::show(m_state.callLogLoader, m_state.dailyLog.TargetFile()), 60000);
    // 5. Visible while the rest of the start-up runs.
    show();
    // 6, 10, 11. Timers (TimerREC by the configuration code), empty buffer, poll.
    m_state.device.startTimers();
    // 7, 8. Line panel and activity images as at rest.
    m_central->showAtRest();
    // 9. Device menus by model.
    m_menus->showDeviceEntries(m_state.settings, m_state.isDesk());
    m_central->showLineSlots(m_state.settings);
    // 11. Display timer.
    m_timer5.start();
    // 12. Serial port; after a failure the user may go straight to the settings.
    m_cidcfg->portOpened(m_state.openPort());
    // 13. Status bar.
    Rodape();
    // 14. Every start sets the device clock.
    m_state.device.setDeviceClock();
    // The desk preferences: autostart entry, the day's phone-book copy.
    m_state.applyDeskSettings();
}

void DuvCid::Rodape()
{
    m_status->showTexts(m_state.statusTexts());
    m_state.followPort();
}

void DuvCid::Timer5_Timer()
{
    // The settings window's preview follows its lists by itself.
    m_central->activity()->Timer5_Timer(m_state.device.state().LinkActivity);
}

void DuvCid::shutdown(bool bySignal)
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timer5.stop();
    m_editor->closeAtShutdown(bySignal);
    if (m_tray)
        m_tray->hide();
    m_state.closeDown();
}

void DuvCid::closeEvent(QCloseEvent *event)
{
    const bool quitChosen = m_closeGuard->takeQuitChosen();
    if (!m_shutDown && !quitChosen && !m_closeGuard->allowsQuit(m_tray)) {
        event->ignore();
        return;
    }
    // The user quits: a contact being edited is saved, discarded or kept on screen as the user
    // says. At the end of the desktop session nothing may wait for an answer.
    if (!m_shutDown && !m_closeGuard->sessionEnding() && !m_editor->confirmQuit()) {
        event->ignore();
        return;
    }
    shutdown();
    m_cidcfg->hide();
    event->accept();
    QApplication::quit();
}

void DuvCid::showFromTray()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void DuvCid::showOfficeState(const QString &state, const QString &reason, int dropped)
{
    m_officePanel->showState(state, reason, dropped);
}

QAction *DuvCid::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void DuvCid::followCallbacks(
    CallbackBoard *board, std::function<QList<CallbackItem>(const QString &)> archive)
{
    if (!board || m_callbacks)
        return;
    m_callbacks = new CallbacksWiring(*board, m_state.callList, m_state.office.stationName, *this);
    m_callbacks->setNow([this] { return m_state.clock.now(); });
    m_callbacks->setNumberFormat(m_history->numberDisplay());
    m_callbacks->addMenuEntry(*m_menus);
    m_status->addPanel(m_callbacks->statusPanel());
    if (m_trayControl)
        m_callbacks->useTray(*m_trayControl);
    m_callbacks->followCallRows(*m_alerts);
    m_callbacks->followCards(*m_cards, std::move(archive));
    m_callbacks->useNotifier(m_state.notifier);
    m_callbacks->followStatistics(*m_history);
    connect(m_callbacks, &CallbacksWiring::notice, this,
        [this](const QString &text) { m_status->showNotice(text, 15000); });
    // A desk's calls carry the office's id; the station made the id of its own last call.
    connect(&m_state.callPipeline, &CallPipeline::delivered, m_callbacks, [this](const CallEvent &call) {
        const OfficeStation *station = m_state.officeStation();
        m_callbacks->rememberCall(
            call, !call.eventId.isEmpty() || !station ? call.eventId : station->lastEventId());
    });
}

// The handlers of the menus, the logo and the call list.
void DuvCid::sair_Click()
{
    m_closeGuard->quitFromMenu();
}

void DuvCid::Ler1_Click()
{
    m_state.callLogLoader.ReadCallLog();
}

void DuvCid::Limpa1_Click()
{
    m_state.callLogLoader.clearList();
}

void DuvCid::Produtos_Click()
{
    m_state.prompter.warn(AppMessages::NotAvailable);
}

void DuvCid::mnu_Par_Click()
{
    m_cidcfg->mnu_Par_Click();
}

void DuvCid::Preferencias_Click()
{
    m_options->openPreferences();
}

void DuvCid::RedeEscritorio_Click()
{
    m_options->openOfficeNetwork();
}

void DuvCid::Image7_Click()
{
    m_state.callList.insertMakerRows();
}

void DuvCid::Imprime2_Click()
{
    m_reports->print();
}

void DuvCid::Visualizar_Click()
{
    m_reports->preview();
}

void DuvCid::Cadastro_Click()
{
    m_editor->open();
}

void DuvCid::ListView1_ItemClick(int row, const QString &number)
{
    m_editor->openCallRow(row, number);
}

void DuvCid::INFO_Click()
{
    ::INFO_Click(m_state.AppDir, this);
}

void DuvCid::DV3HELP_Click()
{
    ::DV3HELP_Click(m_state.AppDir, this);
}
