#include "app/widgets/DuvCid.h"

#include "app/AppMessages.h"
#include "app/PhoneBookStatus.h"
#include "app/PreferencesMessages.h"
#include "app/ProgramState.h"
#include "app/TodayCalls.h"
#include "app/widgets/AppIcon.h"
#include "app/widgets/CloseQuestionBox.h"
#include "app/widgets/MonitoringBanner.h"
#include "app/widgets/Preferencias.h"
#include "app/widgets/TrayControl.h"
#include "calllog/widgets/CallListView.h"
#include "calllog/widgets/CallRowMenu.h"
#include "common/ProgramTitle.h"
#include "common/Prompter.h"
#include "common/UrlOpener.h"
#include "common/widgets/WindowPlacement.h"
#include "device/LinkActivity.h"
#include "device/widgets/LinePanel.h"
#include "device/widgets/LinkActivityImages.h"
#include "help/widgets/Cidinfo.h"
#include "help/widgets/HelpWindow.h"
#include "history/HistoryMessages.h"
#include "history/widgets/HistoryWindow.h"
#include "history/widgets/StatisticsWindow.h"
#include "mqtt/MqttClient.h"
#include "mqtt/MqttMessages.h"
#include "notify/CallerContact.h"
#include "notify/CallerPage.h"
#include "notify/DesktopNotifier.h"
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"
#include "office/OfficeSettings.h"
#include "office/OfficeWindowMessages.h"
#include "office/widgets/AgendaServidor.h"
#include "office/widgets/RedeEscritorio.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "printing/CallReport.h"
#include "printing/PhoneBookPrintout.h"
#include "printing/PrintMessages.h"
#include "printing/widgets/CurrentPrinter.h"
#include "settings/PasswordRules.h"
#include "settings/UserLevel.h"
#include "settings/widgets/Cidcfg.h"
#include "settings/widgets/Senha.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

// A label that reports a click: the logo Image7.
class ClickableLabel final : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QLabel::mousePressEvent(event);
        if (onClick)
            onClick();
    }
};

// Calls back when the application is asked to quit from outside the window (the session's end,
// the platform): the close events that follow must not wait for an answer.
class QuitRequestWatcher final : public QObject
{
public:
    QuitRequestWatcher(std::function<void()> onQuit, QObject *parent)
        : QObject(parent)
        , m_onQuit(std::move(onQuit))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == qApp)
            m_onQuit();
        return false;
    }

private:
    std::function<void()> m_onQuit;
};

} // namespace

DuvCid::DuvCid(ProgramState &state, QWidget *parent)
    : QMainWindow(parent)
    , m_state(state)
    , m_closePolicy(state.desk)
{
    setObjectName(QStringLiteral("DuvCid"));
    setWindowTitle(QStringLiteral("DuvCid - Identificador de Chamadas"));
    setWindowIcon(AppIcon::icon());
    resize(980, 620);
    WindowPlacement::attach(this, nullptr, QStringLiteral("Principal"));

    buildMenus();
    buildCentral();
    buildStatusBar();

    // The settings window is created with the main window and lives, hidden, to the end: its
    // fields are the live settings the rest of the program reads.
    m_cidcfg = new Cidcfg(m_state.settings, m_state.prompter, m_state.serial, m_state.config,
        m_state.portSetup, Cidcfg::screenFonts(), nullptr);
    m_cidcfg->setAttribute(Qt::WA_QuitOnClose, false);
    WindowPlacement::attach(m_cidcfg, this, QStringLiteral("Configuracoes"));

    m_printer = std::make_unique<CurrentPrinter>(m_state.prompter);
    m_callReport = std::make_unique<CallReport>(m_state.callList, m_state.callLog, m_state.settings,
        m_state.prompter, *m_printer, m_state.phoneBook.nameLookup());
    m_callReport->setLoader(&m_state.callLogLoader);
    m_callReport->followDeskSettings(&m_state.desk);

    m_timer5.setInterval(20);
    connect(&m_timer5, &QTimer::timeout, this, &DuvCid::Timer5_Timer);
    connectState();
    connectCallAlerts();
    buildMonitoring();
    m_state.phoneBook.setStoreNotice([this] { phoneBookStoreChanged(); });
    // The count of the server's bad rows is known once a full pass over the contacts is done.
    connect(&m_state.phoneBook.indexUpdater(), &PhoneIndexUpdater::updated, this, [this] {
        updatePhoneBookPanel();
        // The editor's own saves end here, once the index holds them.
        nameRowsOfAddedContact();
    });
}

void DuvCid::connectCallAlerts()
{
    // pipeline glue
    NotifySettings &alerts = m_state.alerts;
    m_cards = std::make_unique<CallerCards>(m_state.phoneBook, m_state.history, this);
    m_cards->followDeskSettings(&m_state.desk);
    m_cards->setPageAddress([this](const CallerCardInfo &info) {
        return callerPageAddress(m_state.alerts, m_state.settings.SiteBox, info);
    });
    m_cidcfg->setWebTemplate(alerts.templateMode, alerts.addressTemplate);
    connect(m_cidcfg, &Cidcfg::webTemplateChanged, this, [&alerts](bool on, const QString &address) {
        alerts.templateMode = on;
        alerts.addressTemplate = address;
    });
    connect(m_cidcfg, &Cidcfg::webTemplateSaveRequested, this, [&alerts] { alerts.save(); });
    connect(&m_state, &ProgramState::alertProblem, this,
        [this](const QString &text) { showStatusProblem(text); });
    connect(&m_state, &ProgramState::callerCardRequested, m_cards.get(), &CallerCards::open);
    connect(&m_state.callPipeline, &CallPipeline::delivered, m_cards.get(),
        [this](const CallEvent &call) { m_cards->refresh(call.record.number); });
    connect(m_listView, &CallListView::rowDoubleClicked, m_cards.get(),
        [this](int, const QString &number) { m_cards->open(number); });
    connect(m_listView, &CallListView::rowMenuRequested, this, &DuvCid::showCallRowMenu);
    connect(m_cards.get(), &CallerCards::editRequested, this,
        [this](const QString &number) { editor().ListView1_ItemClick(number); });
    connect(m_cards.get(), &CallerCards::pageRequested, this, [this](const CallerCardInfo &info) {
        const QUrl url = callerPageAddress(m_state.alerts, m_state.settings.SiteBox, info);
        if (url.isValid() && !url.isEmpty())
            m_state.opener.open(url);
    });
    if (DesktopNotifier *notifier = m_state.notifier) {
        // The desktop shows the program's own icon, drawn into a file it can read.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (QDir().mkpath(cache)) {
            const QString iconPath = QDir(cache).filePath(QStringLiteral("duvcid.png"));
            if (AppIcon::icon().pixmap(64, 64).save(iconPath))
                notifier->setIconPath(iconPath);
        }
        connect(notifier, &DesktopNotifier::openCardRequested, m_cards.get(), &CallerCards::open);
        connect(notifier, &DesktopNotifier::fallbackRequested, this,
            [this](const QString &title, const QString &body, const QString &number) {
                if (!m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
                    return;
                m_trayMessageNumber = number;
                m_tray->showMessage(title, body, AppIcon::icon(), m_state.alerts.notifySecs * 1000);
            });
    }
}

DuvCid::~DuvCid()
{
    m_state.phoneBook.setStoreNotice({}); // the phone book outlives this window
    delete m_cidcfg;
}

QAction *DuvCid::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void DuvCid::buildMenus()
{
    auto make = [this](QMenu *menu, const QString &name, const QString &caption, void (DuvCid::*slot)()) {
        QAction *a = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
        a->setObjectName(name);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };

    mnu_arq = menuBar()->addMenu(QStringLiteral("&Arquivos"));
    Ler1 = make(mnu_arq, QStringLiteral("Ler1"), QStringLiteral("&Ler"), &DuvCid::Ler1_Click);
    Ler1->setShortcut(QKeySequence::Open);
    Imprime2
        = make(mnu_arq, QStringLiteral("Imprime2"), QStringLiteral("&Imprimir"), &DuvCid::Imprime2_Click);
    Imprime2->setShortcut(QKeySequence::Print);
    Visualizar
        = make(mnu_arq, QStringLiteral("Visualizar"), AppMessages::PreviewCaption, &DuvCid::Visualizar_Click);
    Limpa1 = make(mnu_arq, QStringLiteral("Limpa1"), AppMessages::ClearListCaption, &DuvCid::Limpa1_Click);
    mnu_arq->addSeparator();
    make(mnu_arq, QStringLiteral("Historico"), HistoryMessages::HistoryMenu, &DuvCid::openHistory);
    QAction *today = make(mnu_arq, QStringLiteral("ChamadasDeHoje"), AppMessages::TodayCallsCaption, nullptr);
    today->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(today, &QAction::triggered, this, [this] {
        openHistory();
        m_history->showToday();
    });
    make(mnu_arq, QStringLiteral("Estatisticas"), HistoryMessages::StatisticsMenu, &DuvCid::openStatistics);
    mnu_arq->addSeparator();
    sair = make(mnu_arq, QStringLiteral("sair"), QStringLiteral("&Sair"), &DuvCid::sair_Click);
    sair->setShortcut(QKeySequence::Quit);

    mnu_fi = menuBar()->addMenu(QStringLiteral("&Funções do Identificador"));
    Relogio
        = make(mnu_fi, QStringLiteral("Relogio"), QStringLiteral("Acertar data e hora do aparelho"), nullptr);
    mnu_fi->addSeparator()->setObjectName(QStringLiteral("mnu1"));
    DownER = make(
        mnu_fi, QStringLiteral("DownER"), QStringLiteral("Download e salvar memória em arquivo"), nullptr);
    Apagar2 = make(
        mnu_fi, QStringLiteral("Apagar2"), QStringLiteral("Apagar memória de chamadas do aparelho"), nullptr);
    mnu_fi->addSeparator()->setObjectName(QStringLiteral("mnu2"));
    GetPar1 = make(
        mnu_fi, QStringLiteral("GetPar1"), QStringLiteral("Testar comunicação com o aparelho"), nullptr);

    Cadastro = make(nullptr, QStringLiteral("Cadastro"), QStringLiteral("A&genda"), &DuvCid::Cadastro_Click);
    Produtos
        = make(nullptr, QStringLiteral("Produtos"), QStringLiteral("&Produtos"), &DuvCid::Produtos_Click);

    Config = menuBar()->addMenu(QStringLiteral("&Configurações"));
    mnu_Par = make(Config, QStringLiteral("mnu_Par"), QStringLiteral("Setup geral"), &DuvCid::mnu_Par_Click);
    mnu_Pref = make(
        Config, QStringLiteral("mnu_Pref"), PreferencesMessages::MenuCaption, &DuvCid::Preferencias_Click);
    mnu_Rede = make(
        Config, QStringLiteral("mnu_Rede"), OfficeWindowMessages::MenuCaption, &DuvCid::RedeEscritorio_Click);

    mnu_ajuda = menuBar()->addMenu(QStringLiteral("A&juda"));
    INFO = make(mnu_ajuda, QStringLiteral("INFO"), QStringLiteral("Informações sobre o programa"),
        &DuvCid::INFO_Click);
    DV3HELP = make(mnu_ajuda, QStringLiteral("DV3HELP"), QStringLiteral("Ajuda"), &DuvCid::DV3HELP_Click);
    DV3HELP->setShortcut(QKeySequence::HelpContents);
}

void DuvCid::buildCentral()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);

    auto *top = new QHBoxLayout;
    auto *logo = new ClickableLabel(central);
    logo->setObjectName(QStringLiteral("Image7"));
    logo->setPixmap(AppIcon::logo(48));
    logo->setToolTip(QStringLiteral("Contato do fabricante"));
    logo->setCursor(Qt::PointingHandCursor);
    logo->onClick = [this] { Image7_Click(); };
    Image7 = logo;
    top->addWidget(Image7);

    m_linePanel = new LinePanel(central);
    m_linePanel->setObjectName(QStringLiteral("linePanel"));
    top->addWidget(m_linePanel, 1);

    m_activity = new LinkActivityImages(central);
    m_activity->setObjectName(QStringLiteral("activity"));
    top->addWidget(m_activity);
    layout->addLayout(top);

    // Picture1 has no role any more; it stays hidden as it always did.
    Picture1 = new QWidget(central);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->hide();

    m_listView = new CallListView(central);
    m_listView->setObjectName(QStringLiteral("ListView1"));
    m_listView->setCallModel(&m_state.callList);
    layout->addWidget(m_listView, 1);

    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 801);
    ProgressBar1->setValue(1);
    ProgressBar1->hide();
    layout->addWidget(ProgressBar1);

    setCentralWidget(central);
}

void DuvCid::buildStatusBar()
{
    auto panel = [this](const QString &name, int minWidth) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(minWidth);
        l->setFrameShape(QFrame::StyledPanel);
        statusBar()->addWidget(l);
        return l;
    };
    m_panelSettings = panel(QStringLiteral("Settings"), 160);
    m_panelModel = panel(QStringLiteral("Model"), 120);
    m_panelModel->setAlignment(Qt::AlignCenter);
    m_panelRecDir = panel(QStringLiteral("RecDir"), 200);
    m_panelProblem = new QLabel(this);
    m_panelProblem->setObjectName(QStringLiteral("Problem"));
    statusBar()->addPermanentWidget(m_panelProblem, 1);
    // The broker connection, on a station or a desk only; the role changes at the next start.
    m_panelOffice = new QLabel(this);
    m_panelOffice->setObjectName(QStringLiteral("Office"));
    m_panelOffice->setFrameShape(QFrame::StyledPanel);
    m_panelOffice->setText(MqttMessages::StateDisconnected);
    statusBar()->addPermanentWidget(m_panelOffice);
    m_panelOffice->setVisible(OfficeSettings::load().role != OfficeSettings::Role::Alone);
    m_panelPhoneBook = new QLabel(this);
    m_panelPhoneBook->setObjectName(QStringLiteral("PhoneBookServer"));
    m_panelPhoneBook->setFrameShape(QFrame::StyledPanel);
    statusBar()->addPermanentWidget(m_panelPhoneBook);
    updatePhoneBookPanel();
}

void DuvCid::updatePhoneBookPanel()
{
    PhoneBook &book = m_state.phoneBook;
    // phone.dat needs no panel: there is no connection to speak of.
    const bool shared = book.store().filePath().isEmpty();
    m_panelPhoneBook->setVisible(shared);
    if (!shared)
        return;
    const PhoneBookStatus status
        = PhoneBookStatus::of(book.storeAvailable(), book.store().location(), book.badRecordCount());
    m_panelPhoneBook->setText(status.text);
    m_panelPhoneBook->setToolTip(status.tip);
}

void DuvCid::nameRowsOfAddedContact()
{
    if (m_addingContact.isEmpty())
        return;
    const CallerContact added = CallerContact::find(m_state.phoneBook, m_addingContact);
    if (!added.known())
        return;
    m_state.callList.renameNumber(m_addingContact, added.fields[PhoneRecord::Nome]);
    if (m_cards)
        m_cards->refresh(m_addingContact);
    m_addingContact.clear();
}

void DuvCid::phoneBookStoreChanged()
{
    updatePhoneBookPanel();
    nameRowsOfAddedContact();
    if (m_editor)
        m_editor->followStore();
}

void DuvCid::showOfficeState(const QString &state, const QString &reason, int dropped)
{
    m_panelOffice->setText(state);
    QStringList tip;
    if (!reason.isEmpty() && reason != state)
        tip.append(reason);
    if (!m_officeNotice.isEmpty())
        tip.append(m_officeNotice);
    tip.append(OfficeWindowMessages::DroppedTip.arg(dropped));
    // Why, for the last one: a call from another installation under the station's name says so here.
    if (!m_officeLastDrop.isEmpty())
        tip.append(OfficeWindowMessages::DroppedLastTip.arg(m_officeLastDrop));
    m_panelOffice->setToolTip(tip.join(u'\n'));
    m_panelOffice->show();
}

void DuvCid::connectState()
{
    // The office network's broker connection, worded for the status bar.
    connect(&m_state, &ProgramState::officeStateChanged, this, [this](int state, const QString &reason) {
        const MqttSettings &broker = m_state.office.broker;
        switch (MqttClient::State(state)) {
        case MqttClient::State::Connected:
            m_officeState = MqttMessages::StateConnected.arg(broker.host).arg(broker.port);
            m_officeReason.clear();
            break;
        case MqttClient::State::Connecting:
            // The last failure stays in the tip while the next attempt runs.
            m_officeState = MqttMessages::StateConnecting.arg(broker.host).arg(broker.port);
            break;
        case MqttClient::State::Disconnected:
            // Why, on the panel itself: the user has to act on it (password, CA file, broker off).
            m_officeReason = reason == MqttMessages::StateDisconnected ? QString() : reason;
            m_officeState = m_officeReason.isEmpty()
                ? MqttMessages::StateDisconnected
                : MqttMessages::StateDisconnectedBecause.arg(m_officeReason);
            break;
        }
        showOfficeState(m_officeState, m_officeReason, m_officeDropped);
    });
    connect(&m_state, &ProgramState::officeMessageDropped, this, [this](int count, const QString &reason) {
        m_officeDropped = count;
        m_officeLastDrop = reason;
        showOfficeState(m_officeState, m_officeReason, m_officeDropped);
    });
    // Missing calls, a second station of the same name: on the status bar until they are over.
    connect(&m_state, &ProgramState::officeNotice, this, [this](bool problem, const QString &text) {
        m_officeNotice = problem ? text : QString();
        if (!text.isEmpty())
            showStatusProblem(text);
        showOfficeState(m_officeState, m_officeReason, m_officeDropped);
    });
    connect(&m_state, &ProgramState::officeLinesUnknown, m_linePanel, &LinePanel::setStatesUnknown);

    DeviceController &device = m_state.device;
    connect(Relogio, &QAction::triggered, &device, &DeviceController::setDeviceClock);
    connect(DownER, &QAction::triggered, &device, &DeviceController::startDownload);
    connect(Apagar2, &QAction::triggered, &device, &DeviceController::eraseMemory);
    connect(GetPar1, &QAction::triggered, &device, &DeviceController::requestParameters);

    connect(&device, &DeviceController::clockMenuVisible, Relogio, &QAction::setVisible);
    connect(&device, &DeviceController::downloadProgress, ProgressBar1, &QProgressBar::setValue);
    connect(&device, &DeviceController::downloadProgressVisible, ProgressBar1, &QWidget::setVisible);
    connect(&device, &DeviceController::busyCursor, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    connect(&device, &DeviceController::serialActivity, this, [this] { m_timer5.start(20); });
    connect(&device, &DeviceController::lineStateChanged, m_linePanel, &LinePanel::setLineShown);
    connect(m_listView, &CallListView::rowClicked, this, &DuvCid::ListView1_ItemClick);

    connect(&m_state, &ProgramState::reported, m_listView, &CallListView::selectNewest);
    connect(&m_state, &ProgramState::logProblem, this,
        [this](const QString &why) { showStatusProblem(AppMessages::LogFailed.arg(why)); });
    connect(&m_state, &ProgramState::logRecovered, this,
        [this] { showStatusProblem(AppMessages::LogRecovered); });

    connect(&m_state.serial, &SerialLink::lost, this,
        [this](const QString &why) { showStatusProblem(AppMessages::DeviceLost.arg(why), true); });
    connect(&m_state.serial, &SerialLink::restored, this, [this](const QString &what) {
        Rodape();
        showStatusProblem(AppMessages::DeviceBack.arg(what));
    });
    connect(&m_state.serial, &SerialLink::appeared, this, [this](const QString &what) {
        Rodape();
        showStatusProblem(what);
    });

    connect(m_cidcfg, &Cidcfg::appearanceChanged, this,
        [this] { m_listView->applyAppearance(m_state.settings); });
    connect(
        m_cidcfg, &Cidcfg::saved, this, [this] { m_listView->applyColumnWidths(m_state.settings.FontSize); });
    // The busy-line panel shows the monitored lines as soon as their count is chosen.
    connect(m_cidcfg, &Cidcfg::liveSettingChanged, this, [this](LiveSetting which) {
        if (which == LiveSetting::LineCount)
            updateLineSlots();
    });
    connect(m_cidcfg, &Cidcfg::clockSettingsRequested, &device, &DeviceController::startSettingsCommand);
    connect(m_cidcfg, &Cidcfg::clockSequenceStopped, &device, &DeviceController::stopClockSequence);
    connect(m_cidcfg, &Cidcfg::cancelled, this, &DuvCid::Rodape);
    connect(m_cidcfg, &Cidcfg::cancelled, this, &DuvCid::updateLineSlots);
    connect(m_cidcfg, &Cidcfg::saved, this, &DuvCid::updateLineSlots);
    connect(m_cidcfg, &Cidcfg::rodapeRequested, this, &DuvCid::Rodape);

    connect(&m_state.callLogLoader, &CallLogLoader::progress, this, [this](qint64 done, qint64 total) {
        if (total <= 0 || done >= total) {
            statusBar()->clearMessage();
            return;
        }
        statusBar()->showMessage(QStringLiteral("%1 %2%").arg(AppMessages::Loading).arg(done * 100 / total));
    });
    connect(&m_state.callLogLoader, &CallLogLoader::finished, this, [this] { statusBar()->clearMessage(); });
    connect(m_callReport.get(), &CallReport::progress, this, [this](int printed, int total) {
        if (total > 0 && printed < total)
            statusBar()->showMessage(AppMessages::Printing.arg(printed).arg(total));
        else
            statusBar()->clearMessage();
    });
    connect(m_callReport.get(), &CallReport::finished, this, [this] { statusBar()->clearMessage(); });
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
    m_tray = new QSystemTrayIcon(AppIcon::icon(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(AppMessages::TrayTip);
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
        if (!m_trayMessageNumber.isEmpty())
            m_cards->open(m_trayMessageNumber);
    });
    connectTray();
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
    // 4. Configuration and the call list's layout, then SetupCallList: no rows, sorting off.
    SETUP();
    m_state.callList.clear();
    m_state.callList.setSortingEnabled(false);
    // Before the port opens, so the day's calls are in order below any call that comes now.
    if (m_state.desk.todayCallsAtStart) {
        const QString problem = TodayCalls::show(m_state.callLogLoader, m_state.dailyLog.TargetFile());
        // Over the notice panel, which the clock set at start would soon write over.
        if (!problem.isEmpty())
            statusBar()->showMessage(problem, 60000);
    }
    // 5. Visible while the rest of the start-up runs.
    show();
    // 6, 10, 11. Timers (TimerREC by the configuration code), empty buffer, poll.
    m_state.device.startTimers();
    // 7, 8. Line panel and activity images as at rest.
    m_linePanel->ClearRecIcons();
    m_linePanel->ClearLineIcons();
    m_activity->showImage(ActivityImage::Off);
    Image7->show();
    Picture1->hide();
    // 9. Device menus by model.
    applyMenusForModel();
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

void DuvCid::applyMenusForModel()
{
    // A desk has no device of its own: its calls come from the station.
    const bool talks = m_state.settings.modelTalks() && !m_state.isDesk();
    Apagar2->setVisible(talks);
    DownER->setVisible(talks);
    Relogio->setVisible(talks);
    if (DeviceModels::silent(m_state.settings.deviceModel()) || m_state.isDesk())
        GetPar1->setVisible(false);
    updateLineSlots();
}

void DuvCid::updateLineSlots()
{
    // Only the T model reports busy lines; its panel shows the monitored ones.
    const int lines = m_state.settings.lineCount();
    m_linePanel->setSlotCount(
        m_state.settings.reportsLineStates() ? (lines >= 1 ? lines : LinePanel::LineCount) : 0);
}

void DuvCid::Rodape()
{
    const RodapeTexts texts = m_state.statusTexts();
    m_panelSettings->setText(texts.settings);
    m_panelModel->setText(texts.model);
    m_panelRecDir->setText(texts.recDir);
    if (!texts.portProblem.isEmpty())
        showStatusProblem(texts.portProblem, true);
    else if (m_panelShowsPortProblem)
        showStatusProblem(QString()); // the port works again: its old problem would mislead
    m_state.followPort();
}

void DuvCid::showStatusProblem(const QString &text, bool aboutPort)
{
    m_panelProblem->setText(text);
    m_panelProblem->setToolTip(text);
    m_panelShowsPortProblem = aboutPort;
}

void DuvCid::Timer5_Timer()
{
    // The settings window's preview follows its lists by itself.
    updateActivity();
}

void DuvCid::shutdown(bool bySignal)
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_timer5.stop();
    // A phone-book editor still on screen closes first, so the contact it shows is saved, not
    // lost. One the user already closed has saved its contact then. A "Junior" user would
    // only get the refusal box, which nobody is there to answer when the session ends us.
    if (m_editor && m_editor->isVisible() && !(bySignal && UserLevel::isJunior(m_state.settings)))
        m_editor->close();
    if (m_tray)
        m_tray->hide();
    if (m_state.serial.isOpen())
        m_state.serial.close();
    m_state.phoneBook.GeraRef();
    m_state.backUpPhoneBook(true);
}

void DuvCid::closeEvent(QCloseEvent *event)
{
    const bool quitChosen = std::exchange(m_quitChosen, false);
    if (!m_shutDown && !quitChosen) {
        const ClosePolicy::Outcome outcome = m_closePolicy.decide(
            trayAvailable(), m_sessionEnding,
            m_closeQuestion ? m_closeQuestion : [this] { return askCloseQuestion(this); },
            [this] {
                return m_state.prompter.choose(AppMessages::QuitQuestion,
                           {AppMessages::QuitConfirm, AppMessages::CloseCancel}, 1, 1,
                           Prompter::Icon::Exclamation)
                    == 0;
            });
        if (outcome == ClosePolicy::Outcome::StayOpen) {
            event->ignore();
            return;
        }
        if (outcome == ClosePolicy::Outcome::Minimize) {
            event->ignore();
            showMinimized();
            return;
        }
        if (outcome == ClosePolicy::Outcome::HideToTray) {
            event->ignore();
            hide();
            if (m_tray && !std::exchange(m_toldStillRunning, true))
                m_tray->showMessage(ProgramTitle, AppMessages::StillRunning, AppIcon::icon(), 5000);
            return;
        }
    }
    // The user quits: a contact being edited is saved, discarded or kept on screen as the user
    // says. At the end of the desktop session nothing may wait for an answer.
    if (!m_shutDown && !m_sessionEnding && m_editor && m_editor->isVisible() && !m_editor->confirmClose()) {
        event->ignore();
        return;
    }
    shutdown();
    m_cidcfg->hide();
    event->accept();
    QApplication::quit();
}

void DuvCid::sair_Click()
{
    // Quitting was chosen: no close question.
    m_quitChosen = true;
    if (!close())
        m_quitChosen = false;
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
    if (m_preferences) {
        m_preferences->raise();
        m_preferences->activateWindow();
        return;
    }
    if (!PasswordRules::isRequired(m_state.settings)) {
        showPreferences();
        return;
    }
    auto *senha = new Senha(m_state.settings, m_state.prompter);
    WindowPlacement::attach(senha, this, QStringLiteral("Senha"));
    connect(senha, &Senha::accepted, this, &DuvCid::showPreferences);
    senha->show();
    senha->raise();
    senha->activateWindow();
    senha->VerSenha();
}

void DuvCid::RedeEscritorio_Click()
{
    if (m_officeNetwork) {
        m_officeNetwork->raise();
        m_officeNetwork->activateWindow();
        return;
    }
    if (!PasswordRules::isRequired(m_state.settings)) {
        showOfficeNetwork();
        return;
    }
    auto *senha = new Senha(m_state.settings, m_state.prompter);
    WindowPlacement::attach(senha, this, QStringLiteral("Senha"));
    connect(senha, &Senha::accepted, this, &DuvCid::showOfficeNetwork);
    senha->show();
    senha->raise();
    senha->activateWindow();
    senha->VerSenha();
}

RedeEscritorio *DuvCid::officeNetworkWindow() const
{
    return m_officeNetwork;
}

void DuvCid::showOfficeNetwork()
{
    if (m_officeNetwork)
        return;
    // The window stores what it saves itself; the program applies it at its next start.
    m_officeNetwork = new RedeEscritorio(OfficeSettings::load(), m_state.prompter, this);
    m_officeNetwork->setAttribute(Qt::WA_DeleteOnClose);
    PhoneBook &book = m_state.phoneBook;
    // A copy from the server into the phone.dat in use goes through the program's own store,
    // and the program then shows the copied contacts.
    if (!book.store().filePath().isEmpty())
        m_officeNetwork->agenda()->setPhoneDat(&book.store(), [this, &book] {
            book.recount();
            book.state.CurrentRecord = 1;
            book.GeraRef();
            if (m_editor)
                m_editor->storeReplaced();
        });
    m_officeNetwork->setWindowModality(Qt::ApplicationModal);
    WindowPlacement::attach(m_officeNetwork, this, QStringLiteral("RedeEscritorio"));
    m_officeNetwork->show();
    m_officeNetwork->raise();
    m_officeNetwork->activateWindow();
}

Preferencias *DuvCid::preferencesWindow() const
{
    return m_preferences;
}

void DuvCid::showPreferences()
{
    if (m_preferences)
        return;
    m_preferences = new Preferencias(m_state.desk, m_state.alerts, m_state.prompter, this);
    m_preferences->setAttribute(Qt::WA_DeleteOnClose);
    m_preferences->setWindowModality(Qt::ApplicationModal);
    WindowPlacement::attach(m_preferences, this, QStringLiteral("Preferencias"));
    connect(m_preferences, &QDialog::accepted, this,
        [this] { m_state.savePreferences(m_preferences->desk(), m_preferences->alerts()); });
    m_preferences->show();
    m_preferences->raise();
    m_preferences->activateWindow();
}

void DuvCid::Image7_Click()
{
    m_state.callList.insertMakerRows();
}

void DuvCid::Imprime2_Click()
{
    m_callReport->printReport();
}

void DuvCid::Visualizar_Click()
{
    // The same report on screen first; the preview can still print it.
    if (UserLevel::isJunior(m_state.settings)) {
        m_state.prompter.warn(UserLevel::NoPermission);
        return;
    }
    if (m_state.callLog.ChosenFile.isEmpty()) {
        m_state.prompter.warn(PrintMessages::ReadFirst);
        return;
    }
    m_printer->preview(this, [this](PrinterSelection &selection) { m_callReport->renderPreview(selection); });
}

void DuvCid::updateActivity()
{
    m_activity->Timer5_Timer(m_state.device.state().LinkActivity);
}

Cidcadastro &DuvCid::editor()
{
    if (!m_editor) {
        m_editor = new Cidcadastro(m_state.phoneBook, m_state.settings, m_state.prompter, m_state.dialogs);
        m_editor->setAttribute(Qt::WA_QuitOnClose, false);
        WindowPlacement::attach(m_editor, this, QStringLiteral("Agenda"));
        connect(m_editor, &Cidcadastro::printPhoneBookRequested, this, &DuvCid::printPhoneBook);
        connect(m_editor, &Cidcadastro::printCardRequested, this, &DuvCid::printCard);
    }
    return *m_editor;
}

CallRowMenu *DuvCid::showCallRowMenu(int, const QString &number, QPoint globalPos)
{
    const bool known = !number.trimmed().isEmpty() && CallerContact::find(m_state.phoneBook, number).known();
    auto *menu = new CallRowMenu(number,
        known ? CallRowMenu::Contact::InPhoneBook : CallRowMenu::Contact::Unknown, m_state.opener, this);
    menu->setObjectName(QStringLiteral("callRowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu, &CallRowMenu::cardRequested, m_cards.get(), &CallerCards::open);
    connect(menu, &CallRowMenu::addContactRequested, this, [this](const QString &n) {
        m_addingContact = n;
        editor().newContactWithNumber(n);
    });
    connect(menu, &CallRowMenu::editContactRequested, this,
        [this](const QString &n) { editor().ListView1_ItemClick(n); });
    menu->popup(globalPos);
    return menu;
}

std::function<QString(const QString &)> DuvCid::numberDisplay() const
{
    // Read at each use, so a change in the preferences applies at the next refresh.
    return [this](const QString &number) { return displayPhoneNumber(number, m_state.desk.formatNumbers); };
}

void DuvCid::openHistory()
{
    if (!m_history) {
        m_history = new HistoryWindow(m_state.history, m_state.clock, m_state.prompter, *m_printer, this);
        connect(m_history, &HistoryWindow::cardRequested, m_cards.get(), &CallerCards::open);
        m_history->setNumberFormat(numberDisplay());
        m_history->setNameLookup(m_state.phoneBook.nameLookup());
        WindowPlacement::attach(m_history, this, QStringLiteral("Historico"));
    } else {
        m_history->refresh(); // with the calls that came since
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void DuvCid::openStatistics()
{
    if (!m_statistics) {
        m_statistics
            = new StatisticsWindow(m_state.history, m_state.clock, m_state.prompter, *m_printer, this);
        m_statistics->setNumberFormat(numberDisplay());
        WindowPlacement::attach(m_statistics, this, QStringLiteral("Estatisticas"));
    }
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void DuvCid::Cadastro_Click()
{
    editor().Cadastro_Click();
}

void DuvCid::ListView1_ItemClick(int row, const QString &number)
{
    if (row < 0)
        return;
    editor().ListView1_ItemClick(number);
}

void DuvCid::printPhoneBook()
{
    PhoneBookPrintout printout(m_state.phoneBook.store(), *m_printer);
    printout.setFormatNumbers(m_state.desk.formatNumbers);
    if (const int last = printout.printPhoneBook(m_state.settings, m_state.callLog, m_state.prompter);
        last > 0)
        editor().openRecord(last);
}

void DuvCid::printCard()
{
    PhoneBookPrintout printout(m_state.phoneBook.store(), *m_printer);
    printout.setFormatNumbers(m_state.desk.formatNumbers);
    printout.printRecordSheet(m_state.settings, m_state.callLog, m_state.prompter,
        m_state.phoneBook.state.CurrentRecord, editor().shownRecord());
}

void DuvCid::INFO_Click()
{
    ::INFO_Click(m_state.AppDir, this);
}

void DuvCid::DV3HELP_Click()
{
    ::DV3HELP_Click(m_state.AppDir, this);
}

bool DuvCid::trayAvailable() const
{
    return m_trayAvailable ? m_trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void DuvCid::showFromTray()
{
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void DuvCid::connectTray()
{
    m_trayControl = new TrayControl(*m_tray, m_state.monitoring, this);
    connect(m_trayControl, &TrayControl::showRequested, this, &DuvCid::showFromTray);
    connect(m_trayControl, &TrayControl::phoneBookRequested, this, [this] {
        showFromTray();
        Cadastro_Click();
    });
    connect(m_trayControl, &TrayControl::quitRequested, this, &DuvCid::sair_Click);
}

void DuvCid::buildMonitoring()
{
    auto *layout = qobject_cast<QVBoxLayout *>(centralWidget()->layout());
    // The banner sits right above the call list, where the attendant looks.
    m_banner = new MonitoringBanner(m_state.monitoring, centralWidget());
    layout->insertWidget(layout->indexOf(m_listView), m_banner);

    // The cancel button beside the progress bar; both show while a download is pending.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    const int at = layout->indexOf(ProgressBar1);
    layout->removeWidget(ProgressBar1);
    row->addWidget(ProgressBar1, 1);
    m_cancelDownload = new QPushButton(AppMessages::DownloadCancel, centralWidget());
    m_cancelDownload->setObjectName(QStringLiteral("CancelDownload"));
    m_cancelDownload->hide();
    row->addWidget(m_cancelDownload);
    layout->insertLayout(at, row);

    // Its own panel: a temporary status-bar message would hide the port and model panels,
    // and the stretching problem panel would leave it no room.
    m_panelNotice = new QLabel(this);
    m_panelNotice->setObjectName(QStringLiteral("Notice"));
    statusBar()->addWidget(m_panelNotice, 1);
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, m_panelNotice, &QLabel::clear);

    DeviceController &device = m_state.device;
    connect(&device, &DeviceController::downloadProgressVisible, m_cancelDownload, &QWidget::setVisible);
    connect(m_cancelDownload, &QPushButton::clicked, &device, &DeviceController::cancelDownload);
    connect(&device, &DeviceController::downloadCancelled, this,
        [this] { showStatusNotice(AppMessages::DownloadCancelled, 15000); });
    connect(&device, &DeviceController::downloadCounted, this, [this](const QString &path, int calls) {
        showStatusNotice(AppMessages::DownloadSaved.arg(calls).arg(QDir::toNativeSeparators(path)), 30000);
    });
    connect(&device, &DeviceController::clockSet, this, [this](const QString &dayAndTime) {
        // Bytes written to a closed port set nothing; the device itself confirms nothing.
        if (m_state.serial.isOpen())
            showStatusNotice(AppMessages::ClockSent.arg(dayAndTime), 15000);
    });
    connect(&device, &DeviceController::clockAnswered, this, [this](const QString &dayAndTime) {
        if (m_panelNotice->text() == AppMessages::ClockSent.arg(dayAndTime)) {
            m_panelNotice->setText(AppMessages::ClockSet.arg(dayAndTime));
            m_panelNotice->setToolTip(m_panelNotice->text());
        }
    });

    connect(
        &m_state, &ProgramState::deskProblem, this, [this](const QString &text) { showStatusProblem(text); });
    // The day's phone-book copy is routine: it never covers a notice being shown (the clock
    // sent to the device), whose "set" follows it.
    connect(&m_state, &ProgramState::deskNotice, this, [this](const QString &text) {
        if (m_panelNotice->text().isEmpty())
            showStatusNotice(text, 10000);
    });

#if QT_CONFIG(sessionmanager)
    // Logging out closes the windows: the program quits without a question nobody answers.
    // A logout the user cancels leaves the question back after a while.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        m_sessionEnding = true;
        QTimer::singleShot(30000, this, [this] { m_sessionEnding = false; });
    });
#endif
    qApp->installEventFilter(new QuitRequestWatcher([this] { m_sessionEnding = true; }, this));
}

void DuvCid::showStatusNotice(const QString &text, int ms)
{
    m_panelNotice->setText(text);
    m_panelNotice->setToolTip(text);
    m_noticeTimer.start(ms);
}
