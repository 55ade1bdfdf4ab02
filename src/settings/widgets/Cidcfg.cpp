// The settings window: puts the live settings into its controls, copies edits back at once and
// forwards its buttons (Save to SettingsSave, the password change to PasswordRules).
#include "settings/widgets/Cidcfg.h"

#include "common/Prompter.h"
#include "common/widgets/WindowPlacement.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"
#include "settings/PasswordRules.h"
#include "settings/PortPaths.h"
#include "settings/widgets/ColorResolver.h"
#include "settings/widgets/PortDeviceDialog.h"
#include "settings/widgets/Senha.h"
#include "settings/widgets/SettingsLists.h"
#include "settings/widgets/SettingsMessages.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace SettingsLists;

// Uses the caller's ConfigFile and PortSetup. The SettingsSave member is built over the same
// objects, so Save and the port lists act on one port setup.
Cidcfg::Cidcfg(LiveSettings &settings, Prompter &prompter, SerialPortControl &port, ConfigFile &config,
    PortSetup &portSetup, const QStringList &fontFamilies, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_port(port)
    , m_config(config)
    , m_portSetup(portSetup)
    , m_save(settings, config, portSetup, prompter)
{
    init(fontFamilies);
}

// Builds its own ConfigFile for appDir and its own PortSetup, held by the unique_ptr members.
// m_config, m_portSetup and m_save all refer to those, so they live exactly as long as the window.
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
    , m_save(settings, *m_ownConfig, *m_ownPortSetup, prompter)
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

    // The signals of PortSetup and SettingsSave are relayed as this window's own, so callers
    // connect to Cidcfg only. SettingsSave::finished hides the window.
    connect(&m_portSetup, &PortSetup::clockSequenceReset, this, &Cidcfg::clockSequenceStopped);
    connect(&m_portSetup, &PortSetup::portChanged, this, &Cidcfg::rodapeRequested);
    connect(&m_save, &SettingsSave::appearanceChanged, this, &Cidcfg::appearanceChanged);
    connect(&m_save, &SettingsSave::webTemplateSaveRequested, this, &Cidcfg::webTemplateSaveRequested);
    connect(&m_save, &SettingsSave::saved, this, &Cidcfg::saved);
    connect(&m_save, &SettingsSave::clockSettingsRequested, this, &Cidcfg::clockSettingsRequested);
    connect(&m_save, &SettingsSave::rodapeRequested, this, &Cidcfg::rodapeRequested);
    connect(&m_save, &SettingsSave::finished, this, &QWidget::hide);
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
    setupUi(this, fontFamilies);
    // onPopup runs when a list opens and puts that list's help into ObsCFG.
    CbURL->onPopup = [this] { showHelp(SettingsMessages::HelpWebPage); };
    cboPort->onPopup = [this] {
        QString help = PortMessages::PortHelp;
        // With no port selected the index is -1 and n is 0, so only the general help shows.
        // Otherwise the path the port gives for that number is added.
        const int n = cboPort->currentIndex() + 1;
        if (n >= 1)
            help += QStringLiteral("\nCom%1 = %2").arg(QString::number(n), m_port.devicePath(n));
        showHelp(help);
    };
    CbUser->onPopup = [this] { showHelp(SettingsMessages::HelpUser); };
    CbLinhas->onPopup = [this] { showHelp(SettingsMessages::HelpLines); };
    CbGRV3->onPopup = [this] { showHelp(SettingsMessages::HelpBlockTime); };

    // The frames and the two buttons pass their mouse events through eventFilter, which picks the
    // help text.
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
        // config.dvn keeps "Nao" while the template entry is chosen; webTemplateChanged carries
        // the template state separately.
        m_settings.CbURL = TemplateMode ? QStringLiteral("Nao") : t;
        emit liveSettingChanged(LiveSetting::WebPageMode);
        emit webTemplateChanged(TemplateMode, TemplateText);
    });
    connect(TemplateBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Blanks around the template are dropped before it is kept or announced.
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
        // The trimmed text goes to both UrlAddressText and the live setting; the box itself keeps
        // what was typed.
        UrlAddressText = text.trimmed();
        m_settings.SiteBox = UrlAddressText;
        emit liveSettingChanged(LiveSetting::WebAddress);
    });
    // Any change to an appearance list redraws the preview; refreshPreview does nothing while the
    // window is hidden.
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
    // The blocker keeps setText from emitting textChanged, so loading a template does not announce
    // it back through webTemplateChanged.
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
    // With the template on, the list shows the template entry instead of the mode config.dvn
    // stores.
    setListText(CbURL, TemplateMode ? SettingsMessages::TemplateMode : m_settings.CbURL.text());
    if (TemplateMode)
        m_settings.CbURL = QStringLiteral("Nao"); // whatever an older copy left in config.dvn
    {
        // Blocked so that loading the stored template does not announce a change.
        const QSignalBlocker quiet(TemplateBox);
        TemplateBox->setText(TemplateText);
    }
    setListText(CbLinhas, m_settings.CbLinhas);
    setListText(CbGRV3, m_settings.CbGRV3);
    {
        // Blocked for the same reason. UrlAddressText is set just after, trimmed as the handler
        // would trim it.
        const QSignalBlocker quiet(SiteBox);
        SiteBox->setText(m_settings.SiteBox);
    }
    UrlAddressText = m_settings.SiteBox.trimmed();
    refreshPreview(); // a stored text outside a list changes no index
}

void Cidcfg::fillPortLists(const PortLists &lists)
{
    // The blocker keeps clear, addItems and setCurrentIndex from each running refreshPortCaptions;
    // it runs once at the end instead.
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
        // isMapped reads the store once for each entry. A mapped entry gets its path, for example
        // "Com3  (/dev/ttyUSB0)".
        if (PortPaths::isMapped(n))
            caption += QStringLiteral("  (%1)").arg(m_port.devicePath(n));
        cboPort->setItemText(i, caption);
    }
    const int n = cboPort->currentIndex() + 1;
    // The caption under the list names the device the selected number stands for, mapped or not.
    // It is empty while no entry is selected.
    portPath->setText(n >= 1 ? QStringLiteral("Dispositivo: %1").arg(m_port.devicePath(n)) : QString());
}

void Cidcfg::choosePortDevice()
{
    const int n = cboPort->currentIndex() + 1;
    if (n < 1)
        return;
    // The dialog starts from the number's own mapping, or empty when it has none, and offers the
    // devices found under /dev.
    PortDeviceDialog dialog(
        n, PortPaths::isMapped(n) ? m_port.devicePath(n) : QString(), PortPaths::availableDevices(), this);
    WindowPlacement::attach(&dialog, this, QStringLiteral("Dispositivo"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // An accepted empty choice removes the mapping, so PortPaths::devicePath falls back to
    // /dev/ttyS<n-1>; the captions then show the change.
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
    // The lists are refilled from the string the port now holds, which Serial1 may have changed
    // from the store.
    m_portSetup.PortSettings = m_port.settings();
    fillPortLists(m_portSetup.ShowPortSettings());
    // Through the password like the menu: otherwise unplugging the device would be a way past it.
    if (outcome == PortSetup::Serial1Outcome::ConfigureNewPort)
        mnu_Par_Click();
}

void Cidcfg::mnu_Par_Click()
{
    // Each time the menu opens the window, the lists are refilled from the port and every frame is
    // made visible again.
    fillPortLists(m_portSetup.LoadPropertySettings());
    for (QGroupBox *frame : {fraConnection, QuadroCores, Frame5, TelaCFG4})
        frame->setVisible(true);
    // Already open on screen: whoever is there has passed the password.
    if (!PasswordRules::isRequired(m_settings) || isVisible()) {
        showSettings();
        return;
    }
    // The password window is built once and reused. Its accepted signal is what shows this window
    // when a password is required.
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
    // refreshPreview returns at once while the window is hidden, so the preview is drawn here from
    // the live settings each time the window appears.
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
    // Read before the base handler runs: closing the visible window counts as Cancel, while
    // closing a hidden one emits nothing.
    const bool wasShown = isVisible();
    QWidget::closeEvent(event);
    if (wasShown && event->isAccepted())
        emit cancelled();
}

void Cidcfg::showHelp(const QString &text)
{
    // The help pane shows at most the first 900 characters.
    ObsCFG->setPlainText(text.left(900));
}

bool Cidcfg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        // Moves over a list without mouse tracking reach its frame too: only the frame's own
        // area counts, so the help of a list just closed stays.
        auto *frame = qobject_cast<QWidget *>(watched);
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // childAt returns null only over the frame's bare area, so a move over any child control
        // is ignored.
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
        // Enter is handled for the two buttons only; their help replaces whatever the pane showed.
        if (watched == cmdOK)
            showHelp(SettingsMessages::HelpSave);
        else if (watched == cmdCancel)
            showHelp(SettingsMessages::HelpCancel);
    }
    // The event is never consumed, so the watched widgets still receive it.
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
    // GetCor turns the colour names just copied into the values that ColorResolver applies to the
    // preview label.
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
    // On Accepted, SenhaOK1 has already put the second entry into the live settings; config.dvn
    // gets it only on Save.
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
        // refusal is asked again for the reason text, since SenhaOK1 returns only the outcome.
        m_prompter.warn(PasswordRules::refusal(Senha1b->text()));
        Senha1a->clear();
        Senha1b->clear();
        Senha1a->setFocus();
        break;
    case Outcome::Accepted:
        m_prompter.info(PasswordRules::Messages::Accepted);
        // Focus stays where it was; clearing the fields keeps the new password off the screen.
        Senha1a->clear();
        Senha1b->clear();
        break;
    }
}

void Cidcfg::cmdOK_Click()
{
    // Only a window on screen copies its appearance lists into the live settings; a hidden one
    // leaves them as they are.
    if (isVisible())
        copyAppearance();
    // The hidden lists show what is stored whatever they held.
    selectEntry(cboDataBits, SettingsSave::FixedDataBits);
    selectEntry(cboSpeed, SettingsSave::FixedSpeed);
    // With no port selected, Save falls back to the port's current number, so the port is kept.
    const int port = cboPort->currentIndex() >= 0 ? cboPort->currentIndex() + 1 : m_port.commPort();
    // The outcome is not used here. Each failure has already shown its own message, and on success
    // SettingsSave's finished hides the window.
    m_save.save({port, listText(cboParity), listText(cboStopBits)});
}

void Cidcfg::cmdCancel_Click()
{
    // Edits already copied into the live settings stay there. hide() does not pass through
    // closeEvent, so cancelled is emitted once.
    emit cancelled();
    hide();
}
