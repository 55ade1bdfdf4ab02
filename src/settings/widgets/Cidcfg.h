#pragma once

#include "settings/ConfigFile.h"
#include "settings/LiveSettings.h"
#include "settings/PortSetup.h"
#include "settings/SettingsSave.h"
#include "settings/widgets/CidcfgUi.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class Prompter;
class SerialPortControl;
class Senha;
struct LiveSettings;

// The settings window: shows the settings and forwards its buttons. Created hidden at start and
// kept to the end; its lists edit the live settings object directly, so a level, web-page, line
// or block-time change acts at once, before Save. What Save stores, and in which order, is
// SettingsSave's; config.dvn and the serial settings store are the program's (ProgramState).
class Cidcfg final : public QWidget, private CidcfgUi
{
    Q_OBJECT

public:
    // fontFamilies: the screen fonts for the font list (QFontDatabase::families() in the program).
    Cidcfg(LiveSettings &settings, Prompter &prompter, SerialPortControl &port, ConfigFile &config,
        PortSetup &portSetup, const QStringList &fontFamilies, QWidget *parent = nullptr);
    // A window with a configuration file and port set-up of its own (for a window alone).
    Cidcfg(LiveSettings &settings, Prompter &prompter, SerialPortControl &port, const QString &appDir,
        const QStringList &fontFamilies, QWidget *parent = nullptr);
    ~Cidcfg() override;

    // The screen fonts in the order the system lists them, for SETUP and the font list.
    static QStringList screenFonts();

    // Start-up, after the program opened the port (PortSetup::Serial1): the lists show the
    // port's settings. After a port failure where the user chose to pick another port, the
    // window opens as from the menu (through the password window when a password is set).
    void portOpened(PortSetup::Serial1Outcome outcome);
    // Both steps, for a window alone.
    PortSetup::Serial1Outcome Serial1();
    // "Configurações" -> "Setup geral": refreshes the serial lists and opens the window, through
    // the password window when a password is set.
    void mnu_Par_Click();
    // Opens the window directly (after a correct password).
    void showSettings();

    // Puts the live settings into the lists (Form_Load); SETUP has filled them.
    void Form_Load();
    // While visible, copies the five appearance lists into the live settings and shows the
    // combination in Display1. Runs when one of those lists changes and when the window shows.
    void refreshPreview();

    void cmdOK_Click();
    void cmdCancel_Click();
    void Limpar_Click();
    void SenhaOK1_Click();

    PortSetup &portSetup() { return m_portSetup; }
    ConfigFile &configFile() { return m_config; }
    // The password window while it is open.
    Senha *passwordWindow() const;
    QString UrlAddressText; // trimmed address text, what Save stores
    // The web address template mode and its address, kept in DuvCid.conf by the owner; while
    // that mode is chosen the config.dvn mode is "Nao".
    bool TemplateMode = false;
    QString TemplateText;
    void setWebTemplate(bool on, const QString &addressTemplate);

signals:
    // A list or field of the live settings was changed (acts at once, before it is saved).
    void liveSettingChanged(LiveSetting which);
    // The template mode or address was edited (acts at once, like the other web-page fields).
    void webTemplateChanged(bool on, const QString &addressTemplate);
    // Save stored config.dvn: store the template settings with it.
    void webTemplateSaveRequested();
    // Save step 2: apply BackColorValue, ForeColorValue and the font to the call list.
    void appearanceChanged();
    // config.dvn was written: re-apply the call list's column layout.
    void saved();
    // Restart the clock-setting sequence: Timer1 at 5 ms, step 97.
    void clockSettingsRequested();
    // A port change stopped the clock-setting sequence: step 1, Timer1 and TimerREC disabled.
    void clockSequenceStopped();
    // Cancel: write the status bar again (Rodape).
    void cancelled();
    // The port or its settings changed: write the status bar again (Rodape).
    void rodapeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The window's close button acts as Cancel.
    void closeEvent(QCloseEvent *event) override;

private:
    void init(const QStringList &fontFamilies);
    void buildUi(const QStringList &fontFamilies);
    void fillPortLists(const PortLists &lists);
    void refreshPortCaptions();
    void choosePortDevice();
    void showHelp(const QString &text);
    void copyAppearance();
    void updatePreview();

    LiveSettings &m_settings;
    Prompter &m_prompter;
    SerialPortControl &m_port;
    std::unique_ptr<ConfigFile> m_ownConfig;
    std::unique_ptr<PortSetup> m_ownPortSetup;
    ConfigFile &m_config;
    PortSetup &m_portSetup;
    SettingsSave m_save;
    QPointer<Senha> m_senha;
};
