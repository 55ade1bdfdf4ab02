#pragma once

#include "notify/NotifySettings.h"
#include "settings/DeskSettings.h"

#include <QDialog>

class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Configurações" -> "Preferências...": the attendant's preferences (DuvCid.conf, "Balcao") and
// the call alerts ("Avisos"). The window only edits copies; "Salvar" accepts it and the owner
// stores them (ProgramState::savePreferences), "Cancelar" and Esc discard them.
class Preferencias final : public QDialog
{
    Q_OBJECT
public:
    Preferencias(const DeskSettings &desk, const NotifySettings &alerts, Prompter &prompter,
        QWidget *parent = nullptr);

    // What the fields hold now.
    DeskSettings desk() const;
    NotifySettings alerts() const;

private:
    void chooseBackupFolder();

    Prompter &m_prompter;
    DeskSettings m_desk;
    NotifySettings m_alerts;

    QCheckBox *formatNumbers = nullptr;
    QCheckBox *compareAreaCode = nullptr;
    QComboBox *closeAction = nullptr;
    QCheckBox *startWithSystem = nullptr;
    QCheckBox *todayCallsAtStart = nullptr;
    QLineEdit *backupFolder = nullptr;
    QPushButton *chooseFolder = nullptr;
    QSpinBox *backupCopies = nullptr;
    QCheckBox *notifyEnabled = nullptr;
    QCheckBox *receivedOnly = nullptr;
    QLineEdit *notifyLines = nullptr;
    QSpinBox *notifySecs = nullptr;
    QCheckBox *openCard = nullptr;
    QLineEdit *commandLine = nullptr;
    QSpinBox *commandTimeout = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
