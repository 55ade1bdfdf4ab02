#pragma once

#include "office/OfficeSettings.h"
#include "phonedb/DatabaseSettings.h"

#include <QDialog>

class AgendaServidor;
class ConnectionTest;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "Configurações" -> "Rede do escritório...": this copy's role and how it reaches the broker, and
// where the phone book is kept (the "Agenda" part). "Salvar" checks the fields, stores them
// (DuvCid.conf, groups "Rede" and "BancoDeDados") and accepts; "Cancelar" and Esc discard them.
// The program applies them at its next start.
class RedeEscritorio final : public QDialog
{
    Q_OBJECT
public:
    RedeEscritorio(const OfficeSettings &settings, Prompter &prompter, QWidget *parent = nullptr);
    RedeEscritorio(const OfficeSettings &settings, const DatabaseSettings &database, Prompter &prompter,
        QWidget *parent = nullptr);

    // The "Agenda" part: its settings, copies and their phone.dat (AgendaServidor::setPhoneDat).
    AgendaServidor *agenda() const { return m_agenda; }

    // What the fields hold now.
    OfficeSettings settings() const;
    // "Testar conexão" with what is typed; the answer goes to the label under the button.
    void testConnection();
    void save();

signals:
    // A connection test ended; its text is on the window.
    void testFinished(bool worked);

private:
    void applyRole();
    QWidget *fileRow(QLineEdit *&edit, const char *name, const QString &value, const QString &title);

    Prompter &m_prompter;
    OfficeSettings m_settings;
    ConnectionTest *m_test = nullptr;
    AgendaServidor *m_agenda = nullptr;

    QComboBox *role = nullptr;
    QLineEdit *host = nullptr;
    QSpinBox *port = nullptr;
    QComboBox *protocol = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QLineEdit *caFile = nullptr;
    QLineEdit *certFile = nullptr;
    QLineEdit *keyFile = nullptr;
    QLineEdit *stationName = nullptr;
    QLineEdit *prefix = nullptr;
    QLineEdit *deskName = nullptr;
    QSpinBox *callbackKeepDays = nullptr;
    QLineEdit *deskLines = nullptr;
    QLineEdit *moreStations = nullptr;
    QPushButton *cmdTest = nullptr;
    QLabel *testResult = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
