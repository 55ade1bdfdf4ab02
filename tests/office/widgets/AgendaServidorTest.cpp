// The "Agenda" part of "Rede do escritório": what is typed is stored owner-only, its "Testar
// conexão" says a real server's answer in Portuguese without the password, and the two copies
// ask first, keep a server's contacts unless told, and tell the program phone.dat changed.
#include "office/widgets/AgendaServidor.h"
#include "office/widgets/RedeEscritorio.h"
#include "phonebook/PhoneBookFile.h"
#include "phonedb/DatabaseFailure.h"
#include "phonedb/DatabaseSetupMessages.h"
#include "settings/SettingsStore.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

namespace M = DatabaseSetupMessages;

template<class T> T *field(QWidget &w, const char *name)
{
    T *f = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

void type(QWidget &w, const char *name, const QString &text)
{
    field<QLineEdit>(w, name)->setText(text);
}

void chooseServer(QWidget &w, bool server)
{
    auto *box = field<QComboBox>(w, "dbStore");
    box->setCurrentIndex(
        box->findData(int(server ? DatabaseSettings::Store::Server : DatabaseSettings::Store::File)));
}

// Every text the window and the prompter show, to look for the password in.
QString shownTexts(QWidget &w, const ScriptedPrompter &prompter)
{
    QStringList out = prompter.texts();
    for (QLabel *l : w.findChildren<QLabel *>())
        out.append(l->text());
    for (QWidget *c : w.findChildren<QWidget *>())
        out.append(c->toolTip());
    return out.join(u'\n');
}

QByteArray record(const char *name)
{
    PhoneRecord r;
    r[PhoneRecord::Nome] = QString::fromLatin1(name);
    r[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    return r.toBytes();
}

const QString Password = QStringLiteral("se'nha d\\e \"x\"");

class AgendaServidorTest : public ::testing::Test
{
protected:
    void SetUp() override { freshSettingsStore(); }
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(AgendaServidorTest, SaveStoresTheAgendaOwnerOnlyWhateverTheRole)
{
    RedeEscritorio w(OfficeSettings {}, DatabaseSettings {}, prompter);
    w.show();
    // A single PC may keep its phone book on a server: the part stays usable without a role.
    EXPECT_TRUE(field<QWidget>(w, "dbHost")->isEnabled());
    EXPECT_TRUE(field<QWidget>(w, "cmdDbTest")->isEnabled());
    EXPECT_EQ(field<QLineEdit>(w, "dbPassword")->echoMode(), QLineEdit::Password);

    chooseServer(w, true);
    type(w, "dbHost", QStringLiteral(" db.escritorio "));
    field<QSpinBox>(w, "dbPort")->setValue(6543);
    type(w, "dbUser", QStringLiteral("recepcao"));
    type(w, "dbPassword", Password);
    // The TLS modes read in Portuguese; the settings keep the words libpq takes.
    auto *tls = field<QComboBox>(w, "dbSslMode");
    QStringList shown;
    for (int i = 0; i < tls->count(); ++i)
        shown << tls->itemText(i);
    for (const char *name :
        {"desligado", "se possível", "exigido", "verificar autoridade", "verificar autoridade e nome"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(shown.contains(QStringLiteral("require")));
    tls->setCurrentText(QStringLiteral("exigido"));

    // The server chosen without its database: nothing is stored, the window stays open.
    field<QPushButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompter.texts(), QStringList {M::NoDatabase});
    EXPECT_FALSE(DatabaseSettings::load().usesServer());

    type(w, "dbName", QStringLiteral("agenda"));
    field<QPushButton>(w, "cmdOK")->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const DatabaseSettings s = DatabaseSettings::load();
    EXPECT_TRUE(s.usesServer());
    EXPECT_EQ(s.params,
        (DatabaseParams {QStringLiteral("db.escritorio"), 6543, QStringLiteral("agenda"),
            QStringLiteral("recepcao"), Password, QStringLiteral("require")}));
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    EXPECT_EQ(QFile::permissions(store.fileName()) & 0x0077, QFileDevice::Permissions()) << "owner only";
    EXPECT_FALSE(shownTexts(w, prompter).contains(Password));

    // Opened again, the fields show what was stored.
    RedeEscritorio again(OfficeSettings::load(), prompter);
    EXPECT_EQ(again.agenda()->settings().params, s.params);
    EXPECT_EQ(field<QComboBox>(again, "dbSslMode")->currentText(), QStringLiteral("exigido"));
    EXPECT_TRUE(again.agenda()->settings().usesServer());
}

TEST_F(AgendaServidorTest, TestConnectionAgainstARealServer)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    const QString database = server->createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(server->errorString());

    RedeEscritorio w(OfficeSettings {}, DatabaseSettings {}, prompter);
    w.show();
    type(w, "dbHost", server->host());
    field<QSpinBox>(w, "dbPort")->setValue(server->port());
    type(w, "dbUser", server->user());
    field<QComboBox>(w, "dbSslMode")->setCurrentText(QStringLiteral("desligado"));
    auto *result = field<QLabel>(w, "dbTestResult");
    auto *button = field<QPushButton>(w, "cmdDbTest");

    struct Case {
        const char *what;
        QString database;
        QString password;
        DatabaseFailure::Reason reason;
    };
    const Case cases[] = {
        {"works", database, server->password(), DatabaseFailure::Reason::None},
        {"wrong password", database, server->password() + QStringLiteral("x"),
            DatabaseFailure::Reason::Authentication},
        {"missing database", QStringLiteral("nao_existe"), server->password(),
            DatabaseFailure::Reason::NoSuchDatabase},
    };
    for (const Case &c : cases) {
        type(w, "dbName", c.database);
        type(w, "dbPassword", c.password);
        const DatabaseParams params = w.agenda()->settings().params;
        QSignalSpy spy(w.agenda(), &AgendaServidor::testFinished);
        button->click();
        EXPECT_FALSE(button->isEnabled()) << c.what << ": one test at a time";
        ASSERT_TRUE(spy.wait(15000)) << c.what;
        EXPECT_EQ(spy.first().first().toBool(), c.reason == DatabaseFailure::Reason::None) << c.what;
        const QString expected = c.reason == DatabaseFailure::Reason::None
            ? M::TestWorked.arg(params.describe())
            : M::TestFailed.arg(DatabaseFailure::describe(c.reason, params, {}));
        EXPECT_EQ(result->text(), expected) << c.what;
        EXPECT_TRUE(button->isEnabled()) << c.what;
        EXPECT_FALSE(shownTexts(w, prompter).contains(c.password)) << c.what;
    }

    // A test still running when the window closes is waited for, not left to crash.
    type(w, "dbPassword", server->password());
    button->click();
}

TEST_F(AgendaServidorTest, CopiesAskFirstAndKeepTheServersContactsUnlessTold)
{
    TempAppDir dir;
    dir.write(QStringLiteral("phone.dat"), record("Local 1") + record("Local 2"));
    PhoneBookFile phoneDat(dir.file(QStringLiteral("phone.dat")));
    ASSERT_TRUE(phoneDat.open());
    int replacedCalls = 0;
    // The server's phone book stands in as a file here; the database store takes its place
    // through the same factory.
    const QString serverPath = dir.file(QStringLiteral("servidor.dat"));
    DatabaseParams opened;
    bool serverDown = false;

    AgendaServidor agenda(DatabaseSettings {}, prompter);
    agenda.show();
    agenda.setPhoneDat(&phoneDat, [&] { ++replacedCalls; });
    agenda.setServerStoreFactory(
        [&](const DatabaseParams &p, QString *error) -> std::unique_ptr<PhoneBookStore> {
            if (serverDown) {
                *error = QStringLiteral("fora do ar");
                return nullptr;
            }
            opened = p;
            auto store = std::make_unique<PhoneBookFile>(serverPath);
            store->open();
            return store;
        });
    type(agenda, "dbHost", QStringLiteral("db"));
    type(agenda, "dbName", QStringLiteral("agenda"));
    type(agenda, "dbUser", QStringLiteral("loja"));
    type(agenda, "dbPassword", Password);
    const QString where = agenda.settings().params.describe();
    auto click = [&](const char *name) {
        prompter.shown.clear();
        field<QPushButton>(agenda, name)->click();
    };

    // Into an empty server: one confirmation, then the copy and its count.
    click("cmdCopyToServer");
    EXPECT_EQ(prompter.texts(),
        (QStringList {M::AskCopyToServer.arg(where), M::Copied.arg(2).arg(phoneDat.location(), serverPath)}));
    EXPECT_EQ(opened.password, Password);
    EXPECT_EQ(dir.read(QStringLiteral("servidor.dat")), record("Local 1") + record("Local 2"));
    EXPECT_FALSE(field<QProgressBar>(agenda, "copyProgress")->isVisible());

    // The server has contacts now: "No" keeps them, "Yes" replaces them.
    dir.write(QStringLiteral("servidor.dat"), record("Servidor"));
    prompter.answers = QQueue<bool>({true, false});
    click("cmdCopyToServer");
    EXPECT_EQ(prompter.texts(),
        (QStringList {M::AskCopyToServer.arg(where), M::AskReplaceServer.arg(where), M::NothingCopied}));
    EXPECT_EQ(dir.read(QStringLiteral("servidor.dat")), record("Servidor"));
    prompter.answers = QQueue<bool>({true, true});
    click("cmdCopyToServer");
    EXPECT_EQ(dir.read(QStringLiteral("servidor.dat")), record("Local 1") + record("Local 2"));
    EXPECT_EQ(replacedCalls, 0);

    // From the server: cancelled, nothing changes; confirmed, phone.dat is the server's and the
    // program is told.
    dir.write(QStringLiteral("servidor.dat"), record("Servidor"));
    prompter.answers = QQueue<bool>({false});
    click("cmdCopyFromServer");
    EXPECT_EQ(prompter.texts(), QStringList {M::AskCopyFromServer.arg(where)});
    EXPECT_EQ(dir.read(QStringLiteral("phone.dat")), record("Local 1") + record("Local 2"));
    click("cmdCopyFromServer");
    EXPECT_EQ(dir.read(QStringLiteral("phone.dat")), record("Servidor"));
    EXPECT_EQ(phoneDat.read(1)[PhoneRecord::Nome], QStringLiteral("Servidor"));
    EXPECT_EQ(replacedCalls, 1);

    // The server cannot be opened: said so, phone.dat untouched.
    serverDown = true;
    click("cmdCopyFromServer");
    EXPECT_EQ(prompter.texts().last(), M::CannotOpenServer.arg(QStringLiteral("fora do ar")));
    EXPECT_EQ(dir.read(QStringLiteral("phone.dat")), record("Servidor"));
    EXPECT_EQ(replacedCalls, 1);
    EXPECT_FALSE(shownTexts(agenda, prompter).contains(Password));
}
