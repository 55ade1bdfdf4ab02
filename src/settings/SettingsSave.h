#pragma once

#include <QObject>
#include <QString>

class ConfigFile;
class PortSetup;
class Prompter;
struct LiveSettings;

// Texts of a Save that did not store everything.
namespace SettingsSaveMessages {
inline const QString MustRestart = QStringLiteral("Você deve reinicializar esse Programa");
inline const QString SaveFailed = QStringLiteral(
    "Não foi possível salvar as configurações em config.dvn:\n%1\n\n"
    "Nada foi gravado: senha, nível de usuário, linhas, página da internet, tempo de bloqueio, cores, "
    "fonte e porta serial ficam como estavam no arquivo; as escolhas valem só até o programa ser fechado.\n"
    "Corrija o problema e clique em Salvar novamente.");
// The port and the web-address template of the same save go to DuvCid.conf (%1, its path).
inline const QString StoreSaveFailed = QStringLiteral(
    "Não foi possível salvar as configurações em %1.\n\n"
    "Nada foi gravado: senha, nível de usuário, linhas, página da internet, modelo do endereço, tempo de "
    "bloqueio, cores, fonte e porta serial ficam como estavam nos arquivos; as escolhas valem só até o "
    "programa "
    "ser fechado.\n"
    "Corrija o problema e clique em Salvar novamente.");
} // namespace SettingsSaveMessages

// The settings window's Save: what is stored where, in which order, and what a failure leaves.
//
// In order: the colour values from the colour names (appearanceChanged); the restart notice
// when the port failed at start; DuvCid.conf must take writes, or nothing is written at all;
// config.dvn (a failure there stores nothing else); the web-address template in DuvCid.conf
// (webTemplateSaveRequested); saved; the clock-setting commands to a device that takes them;
// last the port part (PortSetup::savePort: the port applied and its values in DuvCid.conf,
// group Properties). A refused port leaves config.dvn and the template written, the window open
// and the port as it was; a stored port ends with finished and the restart notice.
class SettingsSave final : public QObject
{
    Q_OBJECT

public:
    // The stored serial string always carries this speed and data bits, whatever the lists held.
    static inline const QString FixedSpeed = QStringLiteral("19200");
    static inline const QString FixedDataBits = QStringLiteral("8");

    // The serial choices of the window's lists besides speed and data bits. port: the chosen
    // number (1 for "Com1").
    struct PortChoice {
        int port = 1;
        QString parity;
        QString stopBits;
    };
    enum class Outcome {
        Saved, // everything stored, the port reopened
        StoreRefused, // DuvCid.conf cannot take writes: nothing written
        ConfigRefused, // config.dvn could not be replaced: nothing written
        PortRefused, // config.dvn and the template stored; the port and its values as they were
    };

    SettingsSave(LiveSettings &settings, ConfigFile &config, PortSetup &portSetup, Prompter &prompter,
        QObject *parent = nullptr);

    // The live settings must already hold what the window shows.
    Outcome save(const PortChoice &choice);

signals:
    // The colour values are set: apply them with the font to the call list.
    void appearanceChanged();
    // config.dvn is written: store the web-address template with it.
    void webTemplateSaveRequested();
    // config.dvn is written: re-apply what follows it (the call list's columns, the lines).
    void saved();
    // The device takes clock-setting commands: send them again with the saved settings.
    void clockSettingsRequested();
    // The port part stored the port: write the status bar again.
    void rodapeRequested();
    // Everything is stored: the window closes, before the restart notice is shown.
    void finished();

private:
    LiveSettings &m_settings;
    ConfigFile &m_config;
    PortSetup &m_portSetup;
    Prompter &m_prompter;
};
