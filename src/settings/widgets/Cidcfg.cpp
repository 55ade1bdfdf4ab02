#include "settings/widgets/Cidcfg.h"

#include "common/ProgramStore.h"
#include "common/Prompter.h"
#include "common/widgets/WindowPlacement.h"
#include "settings/FontStyles.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"
#include "settings/PasswordRules.h"
#include "settings/PortPaths.h"
#include "settings/widgets/ColorResolver.h"
#include "settings/widgets/PortDeviceDialog.h"
#include "settings/widgets/Senha.h"
#include "settings/widgets/SettingsLists.h"
#include "settings/widgets/SettingsMessages.h"

using namespace SettingsLists;

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Cidcfg::Cidcfg(LiveSettings &settings, Prompter &prompter, SerialPortControl &port, ConfigFile &config,
    PortSetup &portSetup, const QStringList &fontFamilies, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_port(port)
    , m_config(config)
    , m_portSetup(portSetup)
{
    init(fontFamilies);
}

Cidcfg::Cidcfg(LiveSettings &settings, Prompter &prompter, SerialPortControl &port, const QString &appDir,
    const QStringList &fontFamilies, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_port(port)
    , m_ownConfig(std::make_unique<ConfigFile>(appDir))
    , m_ownPortSetup(std::make_unique<PortSetup>(port, prompter, settings))
    , m_config(*m_ownConfig)
    , m_portSetup(*m_ownPortSetup)
{
    init(fontFamilies);
}

void Cidcfg::init(const QStringList &fontFamilies)
{
    setObjectName(QStringLiteral("Cidcfg"));
    setWindowTitle(SettingsMessages::WindowTitle);
    buildUi(fontFamilies);
    Form_Load();
    fillPortLists(m_portSetup.LoadPropertySettings());

    connect(&m_portSetup, &PortSetup::clockSequenceReset, this, &Cidcfg::clockSequenceStopped);
    connect(&m_portSetup, &PortSetup::portChanged, this, &Cidcfg::rodapeRequested);
}

Cidcfg::~Cidcfg()
{
    // Form_Unload: the password window goes with the settings window.
    if (m_senha)
        m_senha->close();
}

QStringList Cidcfg::screenFonts()
{
    return QFontDatabase::families();
}

void Cidcfg::buildUi(const QStringList &fontFamilies)
{
    // Help box.
    Frame7 = new QGroupBox(QStringLiteral("Observações"), this);
    Frame7->setObjectName(QStringLiteral("Frame7"));
    ObsCFG = new QPlainTextEdit(Frame7);
    ObsCFG->setObjectName(QStringLiteral("ObsCFG"));
    ObsCFG->setReadOnly(true);
    ObsCFG->setToolTip(QStringLiteral("Histórico"));
    ObsCFG->setMinimumHeight(110);
    (new QVBoxLayout(Frame7))->addWidget(ObsCFG);

    // Web page.
    fraConnection = new QGroupBox(QStringLiteral("Acessar um endereço da internet"), this);
    fraConnection->setObjectName(QStringLiteral("fraConnection"));
    SiteBox = new QLineEdit(fraConnection);
    SiteBox->setObjectName(QStringLiteral("SiteBox"));
    SiteBox->setMaxLength(500);
    SiteBox->setToolTip(QStringLiteral("Histórico"));
    auto *urlList = makeList(fraConnection, "CbURL",
        {QStringLiteral("Nao"), QStringLiteral("Sim1"), QStringLiteral("Sim2"), QStringLiteral("Sim3"),
            SettingsMessages::TemplateMode},
        QStringLiteral("Tamanho da fonte"));
    urlList->onPopup = [this] { showHelp(SettingsMessages::HelpWebPage); };
    CbURL = urlList;
    Limpar = new QPushButton(QStringLiteral("Limpar"), fraConnection);
    Limpar->setObjectName(QStringLiteral("Limpar"));
    Limpar->setToolTip(QStringLiteral("Salvar as Configurações"));
    auto *urlLabel = new QLabel(QStringLiteral("Ativar URL"), fraConnection);
    urlLabel->setBuddy(CbURL);
    auto *webLayout = new QGridLayout(fraConnection);
    webLayout->addWidget(SiteBox, 0, 0, 1, 4);
    webLayout->addWidget(urlLabel, 1, 0);
    webLayout->addWidget(CbURL, 1, 1);
    webLayout->setColumnStretch(2, 1);
    webLayout->addWidget(Limpar, 1, 3);
    TemplateBox = new QLineEdit(fraConnection);
    TemplateBox->setObjectName(QStringLiteral("TemplateBox"));
    TemplateBox->setToolTip(SettingsMessages::TemplateTip);
    auto *templateLabel = new QLabel(SettingsMessages::TemplateLabel, fraConnection);
    templateLabel->setBuddy(TemplateBox);
    webLayout->addWidget(templateLabel, 2, 0);
    webLayout->addWidget(TemplateBox, 2, 1, 1, 3);

    // Colours and fonts.
    QuadroCores = new QGroupBox(QStringLiteral("Fontes e Cores "), this);
    QuadroCores->setObjectName(QStringLiteral("QuadroCores"));
    cboTipo = makeList(QuadroCores, "cboTipo", FontStyles::names(), QStringLiteral("Tipo de fonte"));
    cboSize = makeList(QuadroCores, "cboSize", ConfigFile::fontSizes(), QStringLiteral("Tamanho da fonte"));
    cboFont = makeList(QuadroCores, "cboFont", fontFamilies, QStringLiteral("Fonte das letras"));
    cboFont->setMaximumWidth(260);
    cboCor2 = makeList(QuadroCores, "cboCor2", {}, QStringLiteral("Cor tela principal"));
    cboCor1 = makeList(QuadroCores, "cboCor1", {}, QStringLiteral("Cor tela principal"));
    const QPalette system = palette();
    for (const QString &name : ColorNumber::names()) {
        cboCor1->addItem(swatch(name, system), name);
        cboCor2->addItem(swatch(name, system), name);
    }
    Display1 = new QLabel(SettingsMessages::Preview, QuadroCores);
    Display1->setObjectName(QStringLiteral("Display1"));
    Display1->setAlignment(Qt::AlignCenter);
    Display1->setMinimumHeight(56);
    Display1->setFrameShape(QFrame::StyledPanel);
    auto *colours = new QFormLayout;
    colours->addRow(QStringLiteral("Fundo"), cboCor1);
    colours->addRow(QStringLiteral("Letras"), cboCor2);
    colours->addRow(QStringLiteral("Fonte"), cboFont);
    colours->addRow(QStringLiteral("Dim"), cboSize);
    colours->addRow(QStringLiteral("Tipo"), cboTipo);
    auto *coloursLayout = new QVBoxLayout(QuadroCores);
    coloursLayout->addLayout(colours);
    coloursLayout->addWidget(Display1);

    // Port, level, lines, block time.
    Frame5 = new QGroupBox(QStringLiteral("Diversos"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto *portList = makeList(Frame5, "cboPort", {}, QStringLiteral("Porta Serial"));
    portList->onPopup = [this] {
        QString help = PortMessages::PortHelp;
        const int n = cboPort->currentIndex() + 1;
        if (n >= 1)
            help += QStringLiteral("\nCom%1 = %2").arg(QString::number(n), m_port.devicePath(n));
        showHelp(help);
    };
    cboPort = portList;
    cboSpeed = makeList(Frame5, "cboSpeed", {}, QStringLiteral("Speed"));
    cboParity = makeList(Frame5, "cboParity", {}, QStringLiteral("Paridade"));
    cboDataBits = makeList(Frame5, "cboDataBits", {}, QStringLiteral("Bits"));
    cboStopBits = makeList(Frame5, "cboStopBits", {}, QStringLiteral("Stop Bits"));
    for (QComboBox *hidden : {cboSpeed, cboParity, cboDataBits, cboStopBits})
        hidden->setVisible(false);
    portPath = new QLabel(Frame5);
    portPath->setObjectName(QStringLiteral("portPath"));
    portDevice = new QPushButton(QStringLiteral("Dispositivo..."), Frame5);
    portDevice->setObjectName(QStringLiteral("portDevice"));
    portDevice->setToolTip(QStringLiteral("Escolher o dispositivo serial deste computador para a porta"));
    auto *userList = makeList(
        Frame5, "CbUser", {QStringLiteral("Master"), QStringLiteral("Senior"), QStringLiteral("Junior")}, {});
    userList->onPopup = [this] { showHelp(SettingsMessages::HelpUser); };
    CbUser = userList;
    auto *linesList = makeList(Frame5, "CbLinhas", numbered(1, 40, 2), {});
    linesList->onPopup = [this] { showHelp(SettingsMessages::HelpLines); };
    CbLinhas = linesList;
    auto *blockList = makeList(Frame5, "CbGRV3", numbered(0, 9, 1), {});
    blockList->onPopup = [this] { showHelp(SettingsMessages::HelpBlockTime); };
    CbGRV3 = blockList;
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(cboPort, 1);
    portRow->addWidget(portDevice);
    auto *various = new QFormLayout(Frame5);
    various->addRow(QStringLiteral("Porta"), portRow);
    various->addRow(QString(), portPath);
    various->addRow(QStringLiteral("Usuário"), CbUser);
    various->addRow(QStringLiteral("Linhas"), CbLinhas);
    various->addRow(QStringLiteral("ACB"), CbGRV3);

    // Password change.
    TelaCFG4 = new QGroupBox(QStringLiteral("Senha"), this);
    TelaCFG4->setObjectName(QStringLiteral("TelaCFG4"));
    Senha1a = new QLineEdit(TelaCFG4);
    Senha1a->setObjectName(QStringLiteral("Senha1a"));
    Senha1b = new QLineEdit(TelaCFG4);
    Senha1b->setObjectName(QStringLiteral("Senha1b"));
    makePasswordField(*Senha1a);
    makePasswordField(*Senha1b);
    SenhaOK1 = new QPushButton(QStringLiteral("Aceitar"), TelaCFG4);
    SenhaOK1->setObjectName(QStringLiteral("SenhaOK1"));
    SenhaOK1->setToolTip(QStringLiteral("Salvar as Configurações"));
    auto *password = new QFormLayout(TelaCFG4);
    password->addRow(QStringLiteral("Entre"), Senha1a);
    password->addRow(QStringLiteral("Reentre"), Senha1b);
    password->addRow(QString(), SenhaOK1);

    cmdOK = new QPushButton(QStringLiteral("Salvar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setToolTip(QStringLiteral("Salvar as Configurações"));
    cmdCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Cancelar"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    // The frames scroll on a screen lower than the window; "Salvar" and "Cancelar" stay below
    // them, always on screen.
    auto *frames = new QWidget;
    frames->setObjectName(QStringLiteral("frames"));
    auto *grid = new QGridLayout(frames);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(fraConnection, 0, 0, 1, 2);
    grid->addWidget(QuadroCores, 1, 0, 2, 1);
    grid->addWidget(Frame5, 1, 1);
    grid->addWidget(TelaCFG4, 2, 1);
    grid->addWidget(Frame7, 3, 0, 1, 2);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scroll"));
    scroll->setWidget(frames);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumSize(240, 120);
    scroll->setFocusPolicy(Qt::NoFocus); // a field taking the focus scrolls into view by itself
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(scroll, 1);
    outer->addLayout(buttons);
    resize(760, 620);

    // Tab follows the screen from top to bottom, left column before right.
    QWidget *const order[]
        = {SiteBox, CbURL, Limpar, TemplateBox, cboCor1, cboCor2, cboFont, cboSize, cboTipo, cboPort,
            portDevice, CbUser, CbLinhas, CbGRV3, Senha1a, Senha1b, SenhaOK1, ObsCFG, cmdOK, cmdCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QWidget *w : {static_cast<QWidget *>(fraConnection), static_cast<QWidget *>(QuadroCores),
             static_cast<QWidget *>(Frame5), static_cast<QWidget *>(TelaCFG4), static_cast<QWidget *>(cmdOK),
             static_cast<QWidget *>(cmdCancel)})
        w->installEventFilter(this);
    // A frame explains itself while the pointer moves over its own area, not over its lists.
    for (QGroupBox *frame : {fraConnection, QuadroCores, Frame5, TelaCFG4})
        frame->setMouseTracking(true);

    // The lists are the live settings: a change acts at once.
    connect(CbUser, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        m_settings.CbUser = t;
        emit liveSettingChanged(LiveSetting::UserLevel);
    });
    connect(CbURL, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        // The template mode lives outside config.dvn, which keeps "Nao" for it.
        TemplateMode = t == SettingsMessages::TemplateMode;
        m_settings.CbURL = TemplateMode ? QStringLiteral("Nao") : t;
        emit liveSettingChanged(LiveSetting::WebPageMode);
        emit webTemplateChanged(TemplateMode, TemplateText);
    });
    connect(TemplateBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        TemplateText = text.trimmed();
        emit webTemplateChanged(TemplateMode, TemplateText);
    });
    connect(CbLinhas, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        m_settings.CbLinhas = t;
        emit liveSettingChanged(LiveSetting::LineCount);
    });
    connect(CbGRV3, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        m_settings.CbGRV3 = t;
        emit liveSettingChanged(LiveSetting::BlockTime);
    });
    connect(SiteBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        UrlAddressText = text.trimmed();
        m_settings.SiteBox = UrlAddressText;
        emit liveSettingChanged(LiveSetting::WebAddress);
    });
    for (QComboBox *list : {cboCor1, cboCor2, cboFont, cboSize, cboTipo})
        connect(list, &QComboBox::currentIndexChanged, this, &Cidcfg::refreshPreview);
    connect(cboPort, &QComboBox::currentIndexChanged, this, &Cidcfg::refreshPortCaptions);
    connect(portDevice, &QPushButton::clicked, this, &Cidcfg::choosePortDevice);
    connect(Limpar, &QPushButton::clicked, this, &Cidcfg::Limpar_Click);
    connect(SenhaOK1, &QPushButton::clicked, this, &Cidcfg::SenhaOK1_Click);
    connect(cmdOK, &QPushButton::clicked, this, &Cidcfg::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &Cidcfg::cmdCancel_Click);
    connect(Senha1b, &QLineEdit::returnPressed, this, &Cidcfg::SenhaOK1_Click);
}

void Cidcfg::setWebTemplate(bool on, const QString &addressTemplate)
{
    TemplateMode = on;
    TemplateText = addressTemplate.trimmed();
    const QSignalBlocker quiet(TemplateBox);
    TemplateBox->setText(TemplateText);
    if (on)
        setListText(CbURL, SettingsMessages::TemplateMode);
}

void Cidcfg::Form_Load()
{
    setListText(cboCor1, m_settings.BackColorName);
    setListText(cboCor2, m_settings.ForeColorName);
    setListText(cboFont, m_settings.FontName, Qt::MatchFixedString);
    setListText(cboSize, m_settings.FontSize);
    setListText(cboTipo, m_settings.FontStyle);
    setListText(CbUser, m_settings.CbUser);
    setListText(CbURL, TemplateMode ? SettingsMessages::TemplateMode : m_settings.CbURL.text());
    if (TemplateMode)
        m_settings.CbURL = QStringLiteral("Nao"); // whatever an older copy left in config.dvn
    {
        const QSignalBlocker quiet(TemplateBox);
        TemplateBox->setText(TemplateText);
    }
    setListText(CbLinhas, m_settings.CbLinhas);
    setListText(CbGRV3, m_settings.CbGRV3);
    {
        const QSignalBlocker quiet(SiteBox);
        SiteBox->setText(m_settings.SiteBox);
    }
    UrlAddressText = m_settings.SiteBox.trimmed();
    refreshPreview(); // a stored text outside a list changes no index
}

void Cidcfg::fillPortLists(const PortLists &lists)
{
    const QSignalBlocker quiet(cboPort);
    cboPort->clear();
    cboPort->addItems(lists.ports);
    cboPort->setCurrentIndex(lists.portIndex);
    const auto fill = [](QComboBox *list, const QStringList &entries, const QString &shown) {
        list->clear();
        list->addItems(entries);
        setListText(list, shown);
    };
    fill(cboSpeed, lists.speeds, lists.speed);
    fill(cboParity, lists.parities, lists.parity);
    fill(cboDataBits, lists.dataBits, lists.dataBit);
    fill(cboStopBits, lists.stopBits, lists.stopBit);
    refreshPortCaptions();
}

void Cidcfg::refreshPortCaptions()
{
    // Com1..Com32 stay the entries; a number mapped to a device of its own shows the path.
    for (int i = 0; i < cboPort->count(); ++i) {
        const int n = i + 1;
        QString caption = QStringLiteral("Com%1").arg(n);
        if (PortPaths::isMapped(n))
            caption += QStringLiteral("  (%1)").arg(m_port.devicePath(n));
        cboPort->setItemText(i, caption);
    }
    const int n = cboPort->currentIndex() + 1;
    portPath->setText(n >= 1 ? QStringLiteral("Dispositivo: %1").arg(m_port.devicePath(n)) : QString());
}

void Cidcfg::choosePortDevice()
{
    const int n = cboPort->currentIndex() + 1;
    if (n < 1)
        return;
    PortDeviceDialog dialog(
        n, PortPaths::isMapped(n) ? m_port.devicePath(n) : QString(), PortPaths::availableDevices(), this);
    WindowPlacement::attach(&dialog, this, QStringLiteral("Dispositivo"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    PortPaths::setDevicePath(n, dialog.chosenPath());
    refreshPortCaptions();
}

PortSetup::Serial1Outcome Cidcfg::Serial1()
{
    const PortSetup::Serial1Outcome outcome = m_portSetup.Serial1();
    portOpened(outcome);
    return outcome;
}

void Cidcfg::portOpened(PortSetup::Serial1Outcome outcome)
{
    m_portSetup.PortSettings = m_port.settings();
    fillPortLists(m_portSetup.ShowPortSettings());
    // Through the password like the menu: otherwise unplugging the device would be a way past it.
    if (outcome == PortSetup::Serial1Outcome::ConfigureNewPort)
        mnu_Par_Click();
}

void Cidcfg::mnu_Par_Click()
{
    fillPortLists(m_portSetup.LoadPropertySettings());
    for (QGroupBox *frame : {fraConnection, QuadroCores, Frame5, TelaCFG4})
        frame->setVisible(true);
    // Already open on screen: whoever is there has passed the password.
    if (!PasswordRules::isRequired(m_settings) || isVisible()) {
        showSettings();
        return;
    }
    if (!m_senha) {
        m_senha = new Senha(m_settings, m_prompter);
        WindowPlacement::attach(m_senha, this, QStringLiteral("Senha"));
        connect(m_senha, &Senha::accepted, this, &Cidcfg::showSettings);
    }
    m_senha->show();
    m_senha->raise();
    m_senha->activateWindow();
    m_senha->VerSenha();
}

Senha *Cidcfg::passwordWindow() const
{
    return m_senha;
}

void Cidcfg::showSettings()
{
    show();
    raise();
    activateWindow();
}

void Cidcfg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshPreview();
}

void Cidcfg::keyPressEvent(QKeyEvent *event)
{
    // Esc acts as Cancel only when it reaches the window: an open list takes it first and
    // closes itself, the window stays.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cmdCancel_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Cidcfg::closeEvent(QCloseEvent *event)
{
    const bool wasShown = isVisible();
    QWidget::closeEvent(event);
    if (wasShown && event->isAccepted())
        emit cancelled();
}

void Cidcfg::showHelp(const QString &text)
{
    ObsCFG->setPlainText(text.left(900));
}

bool Cidcfg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // Moves over a list without mouse tracking reach its frame too: only the frame's own
        // area counts, so the help of a list just closed stays.
        auto *frame = qobject_cast<QWidget *>(watched);
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (frame && !frame->childAt(at)) {
            if (watched == fraConnection)
                showHelp(SettingsMessages::HelpWebPage);
            else if (watched == QuadroCores)
                showHelp(SettingsMessages::HelpColours);
            else if (watched == Frame5)
                showHelp(SettingsMessages::HelpVarious);
            else if (watched == TelaCFG4)
                showHelp(PasswordRules::Messages::FrameHelp);
        }
    } else if (event->type() == QEvent::Enter) {
        if (watched == cmdOK)
            showHelp(SettingsMessages::HelpSave);
        else if (watched == cmdCancel)
            showHelp(SettingsMessages::HelpCancel);
    }
    return QWidget::eventFilter(watched, event);
}

void Cidcfg::copyAppearance()
{
    m_settings.BackColorName = listText(cboCor1);
    m_settings.ForeColorName = listText(cboCor2);
    m_settings.FontSize = listText(cboSize);
    m_settings.FontName = listText(cboFont);
    m_settings.FontStyle = listText(cboTipo);
}

void Cidcfg::updatePreview()
{
    GetCor(m_settings);
    Display1->setText(SettingsMessages::Preview);
    ColorResolver::applyListAppearance(*Display1, m_settings);
}

void Cidcfg::refreshPreview()
{
    if (!isVisible())
        return;
    copyAppearance();
    updatePreview();
}

void Cidcfg::Limpar_Click()
{
    SiteBox->clear();
}

void Cidcfg::SenhaOK1_Click()
{
    using Outcome = PasswordRules::ChangeOutcome;
    switch (PasswordRules::SenhaOK1(m_settings, Senha1a->text(), Senha1b->text())) {
    case Outcome::AskSecond:
        Senha1b->setFocus();
        break;
    case Outcome::Mismatch:
        m_prompter.info(PasswordRules::Messages::Invalid);
        Senha1a->clear();
        Senha1b->clear();
        Senha1a->setFocus();
        break;
    case Outcome::Refused:
        m_prompter.warn(PasswordRules::refusal(Senha1b->text()));
        Senha1a->clear();
        Senha1b->clear();
        Senha1a->setFocus();
        break;
    case Outcome::Accepted:
        m_prompter.info(PasswordRules::Messages::Accepted);
        Senha1a->clear();
        Senha1b->clear();
        break;
    }
}

void Cidcfg::cmdOK_Click()
{
    if (isVisible())
        copyAppearance();
    GetCor(m_settings);
    emit appearanceChanged();

    // The stored string always carries speed 19200 and 8 data bits.
    selectEntry(cboDataBits, QStringLiteral("8"));
    selectEntry(cboSpeed, QStringLiteral("19200"));

    if (m_settings.PortFailed == 9)
        m_prompter.warn(SettingsMessages::MustRestart);

    // The same save writes DuvCid.conf after config.dvn: one that cannot take it stops the save
    // before anything is written.
    if (const QSettings store = ProgramStore::open(); !store.isWritable()) {
        m_prompter.warn(SettingsMessages::StoreSaveFailed.arg(QDir::toNativeSeparators(store.fileName())));
        return;
    }
    if (!m_config.SaveCFG(m_settings)) {
        // Nothing else is stored either and the window stays open, so Save can be tried again
        // once the cause is mended; the choices act until the program ends.
        m_prompter.warn(SettingsMessages::SaveFailed.arg(m_config.errorString()));
        return;
    }
    // The template is part of the same save: stored only once config.dvn is, never on its own.
    emit webTemplateSaveRequested();
    emit saved();
    if (m_settings.modelTalks())
        emit clockSettingsRequested();

    const int newPort = cboPort->currentIndex() >= 0 ? cboPort->currentIndex() + 1 : m_port.commPort();
    const PortSetup::SaveOutcome outcome = m_portSetup.savePort(
        newPort, listText(cboSpeed), listText(cboParity), listText(cboDataBits), listText(cboStopBits));
    if (outcome != PortSetup::SaveOutcome::Saved)
        return;
    emit rodapeRequested();
    hide();
    m_prompter.warn(PortMessages::Restart);
}

void Cidcfg::cmdCancel_Click()
{
    emit cancelled();
    hide();
}
