// The real program with its phone book on a real database server: a contact added at another
// desk names the next call within a second, and an outage of the server neither stops the
// calls nor needs the program restarted.
#include "E2eHarness.h"

#include "phonebook/PhoneBook.h"
#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseStoreFactory.h"
#include "support/PostgresServer.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

DatabaseParams paramsOf(const PostgresServer &server, const QString &database)
{
    return {
        server.host(), server.port(), database, server.user(), server.password(), QStringLiteral("disable")};
}

// The program's settings: the phone book on the server, the port on the simulator.
void useServer(E2eHarness &h, const DatabaseParams &params)
{
    h.writePortStore(h.ttyLink());
    QSettings store(h.root() + QStringLiteral("/config/DuvCid/DuvCid.conf"), QSettings::IniFormat);
    DatabaseSettings settings;
    settings.store = DatabaseSettings::Store::Server;
    settings.params = params;
    ASSERT_TRUE(settings.save(store));
}

// The other desk: the same phone book, in this process, its index in a folder of its own.
class OtherDesk
{
public:
    explicit OtherDesk(const DatabaseParams &params)
    {
        QString error;
        std::unique_ptr<PhoneBookStore> store = openDatabaseStore(params, &error);
        if (!store) {
            m_error = error;
            return;
        }
        m_book = std::make_unique<PhoneBook>(m_dir.path(), std::move(store));
        if (!m_book->open())
            m_error = m_book->errorString();
    }
    QString errorString() const { return m_error; }

    // A new contact at the end of the phone book.
    bool add(const QString &name, const QString &phone)
    {
        PhoneRecord r;
        r[PhoneRecord::Nome] = name;
        r[PhoneRecord::LFone1] = phone;
        const int at = m_book->readRecord(1)[PhoneRecord::Nome].isEmpty() ? 1 : m_book->state.RecordCount + 1;
        if (m_book->saveRecord(at, r))
            return true;
        m_error = m_book->errorString();
        return false;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PhoneBook> m_book;
    QString m_error;
};

// The daily log's lines, after waiting for the count to reach `lines`.
QList<QByteArray> logLines(const E2eHarness &h, int lines)
{
    E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).count('\n') >= lines; }, 10000);
    QList<QByteArray> all = h.readAppFile(h.dailyLogName()).split('\n');
    all.removeAll(QByteArray());
    return all;
}

QByteArray nameField(const QByteArray &name)
{
    return ",\"" + name + "\"\r";
}

void endCleanly(QProcess &app)
{
    ::kill(app.processId(), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
}

// A station on the server's phone book, against its simulator, past its start-up bytes.
void startStation(E2eHarness &station, const DatabaseParams &params)
{
    ASSERT_TRUE(station.startSimulator());
    useServer(station, params);
    ASSERT_TRUE(station.startApp());
    ASSERT_TRUE(E2eHarness::waitFor([&] { return station.simReceived().size() >= 13; }, 10000));
}

} // namespace

TEST(SharedPhoneBookE2e, AContactAddedAtAnotherDeskNamesTheNextCallWithinASecond)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    const QString database = server->createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(server->errorString());
    const DatabaseParams params = paramsOf(*server, database);

    E2eHarness station;
    ASSERT_NO_FATAL_FAILURE(startStation(station, params));

    // Not in the phone book yet.
    station.simCommand("call 11 011133334444 2");
    QList<QByteArray> lines = logLines(station, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].contains("Padaria")) << lines[0].toStdString();

    OtherDesk desk(params);
    ASSERT_TRUE(desk.errorString().isEmpty()) << desk.errorString().toStdString();
    ASSERT_TRUE(desk.add(QString::fromUtf16(u"Padaria Pão Quente"), QStringLiteral("1133334444")))
        << desk.errorString().toStdString();
    QElapsedTimer sinceAdded;
    sinceAdded.start();
    // The call comes one second after the save, no later.
    E2eHarness::waitFor([&] { return sinceAdded.elapsed() >= 1000; }, 2000);
    station.simCommand("call 12 011133334444 1");
    lines = logLines(station, 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("\"R\",\"12\",\"\",\"\",\"011133334444\",")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(nameField("Padaria P\xE3o Quente"))) << lines[1].toStdString();

    endCleanly(station.app());
}

TEST(SharedPhoneBookE2e, CallsAreNamedWhileTheServerIsDownAndTheProgramReconnectsByItself)
{
    // This test stops its server: one of its own, not the run's shared one.
    PostgresServer own;
    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    const QString database = own.createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(own.errorString());
    const DatabaseParams params = paramsOf(own, database);
    {
        OtherDesk desk(params);
        ASSERT_TRUE(desk.add(QStringLiteral("Farmacia Boa Vida"), QStringLiteral("1133334444")))
            << desk.errorString().toStdString();
    }

    E2eHarness station;
    ASSERT_NO_FATAL_FAILURE(startStation(station, params));
    station.simCommand("call 1 1133334444 1");
    QList<QByteArray> lines = logLines(station, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(nameField("Farmacia Boa Vida"))) << lines[0].toStdString();

    own.stop();
    station.simCommand("call 2 1133334444 1");
    lines = logLines(station, 2);
    ASSERT_EQ(lines.size(), 2) << "the call is logged with the server down";
    EXPECT_TRUE(lines[1].startsWith("\"R\",\"2\",")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(nameField("Farmacia Boa Vida"))) << lines[1].toStdString();
    EXPECT_EQ(station.app().state(), QProcess::Running);

    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    {
        OtherDesk desk(params);
        ASSERT_TRUE(desk.add(QStringLiteral("Mercado Sol"), QStringLiteral("2122223333")))
            << desk.errorString().toStdString();
    }
    // The program has no say in when the server came back: it finds it again within a few of
    // its one-second beats, and from then on follows the phone book. Each try is a call.
    int expected = 2;
    bool named = false;
    for (int tries = 0; tries < 10 && !named; ++tries) {
        station.simCommand("call 3 2122223333 1");
        lines = logLines(station, ++expected);
        ASSERT_EQ(lines.size(), expected);
        named = lines.last().endsWith(nameField("Mercado Sol"));
        if (!named)
            E2eHarness::waitFor([] { return false; }, 1000);
    }
    EXPECT_TRUE(named) << lines.last().toStdString();
    // What was known before the outage still is.
    station.simCommand("call 4 1133334444 1");
    lines = logLines(station, expected + 1);
    EXPECT_TRUE(lines.last().endsWith(nameField("Farmacia Boa Vida"))) << lines.last().toStdString();

    endCleanly(station.app());
}

// The normal state of a station: the phone-book window was never opened, so nothing of the
// contacts but the index was ever read. The server goes away: calls from every contact, not only
// the first, stay named for as long as it is away.
TEST(SharedPhoneBookE2e, EveryContactIsNamedThroughAnOutageWithTheEditorNeverOpened)
{
    // This test stops its server: one of its own, not the run's shared one.
    PostgresServer own;
    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    const QString database = own.createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(own.errorString());
    const DatabaseParams params = paramsOf(own, database);
    {
        OtherDesk desk(params);
        ASSERT_TRUE(desk.add(QStringLiteral("Farmacia Boa Vida"), QStringLiteral("1133334444"))
            && desk.add(QStringLiteral("Mercado Sol"), QStringLiteral("2122223333"))
            && desk.add(QStringLiteral("Oficina Rota"), QStringLiteral("3155556666")))
            << desk.errorString().toStdString();
    }

    E2eHarness station;
    ASSERT_NO_FATAL_FAILURE(startStation(station, params));
    station.simCommand("call 1 3155556666 1");
    QList<QByteArray> lines = logLines(station, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(nameField("Oficina Rota"))) << lines[0].toStdString();

    own.stop();
    // A few of the program's one-second beats: it has noticed the server gone.
    E2eHarness::waitFor([] { return false; }, 3000);
    const struct {
        const char *call;
        QByteArray name;
    } calls[] = {
        {"call 2 3155556666 1", "Oficina Rota"},
        {"call 3 2122223333 1", "Mercado Sol"},
        {"call 4 1133334444 1", "Farmacia Boa Vida"},
        {"call 5 3155556666 1", "Oficina Rota"},
    };
    int expected = 1;
    for (const auto &c : calls) {
        station.simCommand(c.call);
        lines = logLines(station, ++expected);
        ASSERT_EQ(lines.size(), expected) << "the call is logged with the server down";
        EXPECT_TRUE(lines.last().endsWith(nameField(c.name))) << c.call << ": " << lines.last().toStdString();
    }
    EXPECT_EQ(station.app().state(), QProcess::Running);
    endCleanly(station.app());
}
