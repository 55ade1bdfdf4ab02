#pragma once

#include "settings/SerialPortControl.h"

#include <QObject>
#include <QString>
#include <QStringList>

class Prompter;
struct LiveSettings;

// What the five serial lists of the settings window hold and show. Only the port is visible to
// the user; speed, parity, data bits and stop bits take part in the Save.
struct PortLists {
    QStringList ports; // "Com1".."Com32"; position n - 1 is port n
    QStringList speeds;
    QStringList parities;
    QStringList dataBits;
    QStringList stopBits;
    int portIndex = -1; // -1: no entry selected
    QString speed;
    QString parity;
    QString dataBit;
    QString stopBit;
};

// The status bar texts of the main window.
struct RodapeTexts {
    QString settings; // panel "Settings": "Com1 / 19200,N,8,1"
    QString model; // panel 4, centred
    QString recDir; // panel 6
    QString portProblem; // empty while the port works; otherwise the path and the system's reason
};

// Serial port setup: opens the port at start from the settings store (Serial1), fills the
// settings window's serial lists, applies and stores a new port choice on Save, and gives the
// status bar texts. Messages go through the Prompter with the exact texts users know.
class PortSetup final : public QObject
{
    Q_OBJECT

public:
    enum class Serial1Outcome {
        Opened,
        SettingsRefused, // "Erro na configuração serial"; port left closed
        HandshakingRefused, // "Porta Serial Indisponível"; port left closed
        ConfigureNewPort, // port busy or invalid and the user chose OK: PortFailed is now 9
        LeftClosed, // port busy or invalid and the user chose Cancel
    };
    enum class SaveOutcome { Saved, PortRefused, SettingsRefused, HandshakingRefused };

    PortSetup(SerialPortControl &port, Prompter &prompter, LiveSettings &settings, QObject *parent = nullptr);

    // Com1..Com32 with the fixed single entries of the other lists, showing the port's values.
    PortLists LoadPropertySettings() const;
    // The lists showing PortSettings as the port lays it out (one character each for parity,
    // data bits and stop bits).
    PortLists ShowPortSettings() const;

    Serial1Outcome Serial1();

    // The port part of the settings window's Save. newPort is the chosen position + 1. On
    // Saved the port values are stored and the port is open again when it can be.
    SaveOutcome savePort(int newPort, const QString &speed, const QString &parity, const QString &dataBits,
        const QString &stopBits);

    RodapeTexts Rodape() const;

    QString PortSettings; // settings string being shown or applied
    int OldPort = 0;
    int NewPort = 0;
    bool PortWasOpen = false; // set when a Save closed the port to change it; never cleared
    QString DialogResult; // "1" OK, "2" Cancel, of the last two-button question

    // Path and system reason of the last failed open; empty after a successful one.
    QString lastFailure() const { return m_failure; }

    // The settings store: QSettings "DuvCid"/"DuvCid", group Properties, text values.
    static QString storedValue(const QString &key);

signals:
    // The clock-setting sequence must stop (step back to 1, Timer1 and TimerREC disabled).
    void clockSequenceReset();
    // Port state changed: the status bar should be written again.
    void portChanged();

private:
    SerialPortControl::OpenResult openPort();
    PortLists emptyLists() const;
    void askForNewPort(const QString &text, Serial1Outcome &outcome);

    SerialPortControl &m_port;
    Prompter &m_prompter;
    LiveSettings &m_settings;
    QString m_failure;
    QString m_openedPath;
};

namespace PortMessages {
inline const QString SettingsError = QStringLiteral("Erro na configuração serial");
inline const QString Unavailable = QStringLiteral("Porta Serial Indisponível");
inline const QString Busy
    = QStringLiteral(" Porta já aberta por outro dispositivo !!!\n Deseja configurar nova porta ???");
inline const QString Invalid = QStringLiteral(" Porta Inválida\n Deseja configurar nova porta ???");
inline const QString Restart
    = QStringLiteral("- Reinicialize o programa para carregar as novas configurações -");
inline const QString PortHelp
    = QStringLiteral("Selecione o numero da Porta COM que aparece no gerenciador de dispositivos");
} // namespace PortMessages
