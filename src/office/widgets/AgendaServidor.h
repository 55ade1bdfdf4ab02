#pragma once

#include "phonedb/DatabaseSettings.h"

#include <QGroupBox>

#include <functional>
#include <memory>

class PhoneBookStore;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;

// The "Agenda" part of "Rede do escritório": whether the phone book is phone.dat or the office's
// database server, how the server is reached, its own "Testar conexão", and the copies of the
// contacts between phone.dat and the server.
class AgendaServidor final : public QGroupBox
{
    Q_OBJECT
public:
    using StoreFactory = std::function<std::unique_ptr<PhoneBookStore>(const DatabaseParams &, QString *)>;

    AgendaServidor(const DatabaseSettings &settings, Prompter &prompter, QWidget *parent = nullptr);
    // Waits for a connection test under way (at most the connect time-out).
    ~AgendaServidor() override;

    // What the fields hold now.
    DatabaseSettings settings() const;

    // phone.dat as the program holds it, and what to do once a copy from the server replaced it
    // (recount, rebuild the index). Without it, the program folder's phone.dat is opened here.
    void setPhoneDat(PhoneBookStore *phoneDat, std::function<void()> replaced);
    // How the server's phone book is opened (the database store by default).
    void setServerStoreFactory(StoreFactory factory) { m_factory = std::move(factory); }

    // "Testar conexão": runs on a thread of its own; the answer goes to the label under it.
    void testConnection();
    void copyToServer();
    void copyFromServer();
    bool isTesting() const { return m_thread != nullptr; }

signals:
    void testFinished(bool worked);
    void copyFinished(bool copied);

private:
    PhoneBookStore *phoneDat();
    std::unique_ptr<PhoneBookStore> openServer(const DatabaseParams &params);
    bool copy(PhoneBookStore &from, PhoneBookStore &to, bool replace);
    void setBusy(bool busy);

    Prompter &m_prompter;
    StoreFactory m_factory;
    PhoneBookStore *m_phoneDat = nullptr;
    std::unique_ptr<PhoneBookStore> m_ownPhoneDat;
    std::function<void()> m_replaced;
    QThread *m_thread = nullptr;

    QComboBox *store = nullptr;
    QLineEdit *host = nullptr;
    QSpinBox *port = nullptr;
    QLineEdit *database = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QComboBox *sslMode = nullptr;
    QPushButton *cmdTest = nullptr;
    QLabel *testResult = nullptr;
    QPushButton *cmdCopyTo = nullptr;
    QPushButton *cmdCopyFrom = nullptr;
    QProgressBar *progress = nullptr;
};
