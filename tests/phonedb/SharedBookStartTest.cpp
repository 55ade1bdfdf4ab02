// A start on the shared phone book: the last run's index.tmp answers the first calls while the
// server is reached away from the window's thread, a table changed while the desk was off is
// followed once it answers, and a server that never answers leaves that index answering.
#include "StoreTestSupport.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "phonedb/DatabaseConnection.h"
#include "phonedb/PhoneBookSchema.h"
#include "support/HeldPort.h"
#include "support/SilentListener.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

QString psqlValue(const DatabaseParams &db, const QString &sql)
{
    const std::optional<QByteArray> out = PostgresServer::shared()->psql(db.database, sql);
    return out ? QString::fromUtf8(*out).trimmed() : QStringLiteral("psql failed");
}

// A program folder whose last run on a table of three contacts left index.tmp behind. The
// desk reaches the server through a port held until release() (the table's mark names it).
struct LastRun {
    LastRun()
        : params(freshDatabase())
        , server(params.port)
    {
        DatabasePhoneBookStore seed(params, false);
        EXPECT_TRUE(seed.replace(
            phoneDat({contact("ANA", "11110000"), contact("BIA", "22220000"), contact("CAIO", "33330000")})));
        server.release();
        {
            PhoneBook book(dir.path(), std::make_unique<DatabasePhoneBookStore>(held()));
            EXPECT_TRUE(book.open());
            book.startIndex();
            EXPECT_TRUE(book.indexUpdater().finish());
            EXPECT_TRUE(book.GeraRef()) << "as at the end of a run";
        }
        server.hold();
    }
    DatabaseParams held() const
    {
        DatabaseParams at = params;
        at.port = server.port();
        return at;
    }
    // The program started again, on these params.
    std::unique_ptr<PhoneBook> start(const DatabaseParams &at) const
    {
        auto book = std::make_unique<PhoneBook>(dir.path(), std::make_unique<DatabasePhoneBookStore>(at));
        EXPECT_TRUE(book->openAtStart());
        book->startIndex();
        return book;
    }
    DatabaseParams params;
    HeldPort server;
    TempAppDir dir;
};

// Every contact of the last run answers, by the index and by the editor's lookup, without the
// server's word.
void expectLastRunAnswers(PhoneBook &book)
{
    EXPECT_EQ(book.state.RecordCount, 3);
    for (const auto &[number, name] :
        {std::pair {"1133330000", "CAIO"}, {"1122220000", "BIA"}, {"1111110000", "ANA"}}) {
        EXPECT_EQ(book.lookupName(number), name) << number;
        EXPECT_EQ(book.findContact(number).name, name) << number;
        book.state.LookupNumber = number;
        book.PhoneProcura();
        EXPECT_EQ(book.state.LookupName, name) << number;
    }
}

} // namespace

TEST(SharedBookStart, TheLastRunsIndexAnswersBeforeTheServerAndTheChangesMeanwhileFollow)
{
    LastRun last;
    psqlValue(last.params, "UPDATE contacts SET nome = 'BEATRIZ' WHERE nome = 'BIA'");
    HeldPort &server = last.server;
    ASSERT_NE(server.port(), 0);
    const int relayedBefore = server.relayed();
    auto book = last.start(last.held());
    int notices = 0;
    book->setStoreNotice([&] { ++notices; });

    // Nothing has reached the server yet: the window's thread never waited for it.
    EXPECT_TRUE(book->storeConnecting());
    EXPECT_FALSE(book->storeAvailable());
    expectLastRunAnswers(*book);
    // A call log opened at start names its calls from that index too.
    EXPECT_NE(book->answerGeneration(), 0u);
    EXPECT_EQ(book->nameOfKey(book->lookupKey("1122220000")), "BIA");
    EXPECT_TRUE(book->indexUpdater().isBusy()) << "the worker, waiting for the server, was not waited for";
    EXPECT_EQ(server.relayed(), relayedBefore);

    server.release();
    // The status is told the server answered, once the index follows what it says.
    ASSERT_TRUE(
        waitFor([&] { return notices >= 1 && book->storeAvailable() && !book->indexUpdater().isBusy(); }));
    EXPECT_FALSE(book->storeConnecting());
    ASSERT_TRUE(waitFor([&] { return book->lookupName("1122220000") == u"BEATRIZ"; }));
    EXPECT_EQ(book->findContact("1122220000").name, "BEATRIZ");
    EXPECT_EQ(book->indexUpdater().fullReloads(), 0) << "followed by the row";
    EXPECT_EQ(book->state.RecordCount, 3);

    // Changes after the start reach this desk as on any other day.
    psqlValue(last.params, "UPDATE contacts SET nome = 'CAIO M' WHERE nome = 'CAIO'");
    EXPECT_TRUE(waitFor([&] { return book->lookupName("1133330000") == u"CAIO M"; }));
}

// A save asked for before the server answered waits for that answer, and goes through on a
// connection made whole, not on one half made.
TEST(SharedBookStart, ASaveBeforeTheServerAnsweredWaitsForIt)
{
    LastRun last;
    HeldPort &server = last.server;
    ASSERT_NE(server.port(), 0);
    auto book = last.start(last.held());
    ASSERT_TRUE(book->storeConnecting());
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        server.release();
    });
    PhoneRecord dani = contact("DANI", "44440000");
    const bool saved = book->saveRecord(4, dani);
    releaser.join();
    EXPECT_TRUE(saved) << qPrintable(book->errorString());
    EXPECT_EQ(psqlValue(last.params, "SELECT count(*) FROM contacts WHERE nome = 'DANI'"), "1");
    EXPECT_EQ(book->readRecord(4)[PhoneRecord::Nome], "DANI");
    EXPECT_TRUE(waitFor([&] { return book->lookupName("1144440000") == u"DANI"; }));
    EXPECT_EQ(book->state.RecordCount, 4);
}

TEST(SharedBookStart, AServerThatNeverAnswersLeavesTheLastRunsIndexAnswering)
{
    LastRun last;
    const SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    DatabaseParams at = last.params;
    at.port = silent.port();
    auto book = last.start(at);
    int notices = 0;
    book->setStoreNotice([&] { ++notices; });
    EXPECT_TRUE(book->storeConnecting());
    expectLastRunAnswers(*book);

    // The attempt ends with the connect timeout: the status then says the server is out of
    // reach, and the index of the last run still answers, whole.
    ASSERT_TRUE(waitFor([&] { return !book->storeConnecting() && !book->indexUpdater().isBusy(); },
        (DatabaseConnection::ConnectTimeoutSeconds + 5) * 1000))
        << book->storeConnecting() << book->indexUpdater().isBusy();
    EXPECT_FALSE(book->storeAvailable());
    EXPECT_GE(notices, 1) << "the status is told";
    book->recount();
    expectLastRunAnswers(*book);
    EXPECT_FALSE(book->saveRecord(1, contact("ANA", "11110000")));
    EXPECT_EQ(book->lastFailure(), PhoneBookStore::Failure::Unreachable);
}

// At start the worker and the window's store reach a new database together (as desks started
// at once do): the tables are made by one, and the others find them made, none refused.
TEST(SharedBookStart, ConnectionsMakingTheTablesTogetherAllGetThem)
{
    for (int round = 0; round < 3; ++round) {
        const DatabaseParams params = freshDatabase();
        std::atomic<int> ready {0};
        std::vector<std::thread> desks;
        std::vector<QString> errors(4);
        for (std::size_t i = 0; i < errors.size(); ++i)
            desks.emplace_back([&, i] {
                const QString name = DatabaseConnection::uniqueName(QStringLiteral("upgrade"));
                {
                    QSqlDatabase db = DatabaseConnection::open(params, name);
                    // All at the starting line before the first statement.
                    ++ready;
                    while (ready < int(errors.size()))
                        std::this_thread::yield();
                    if (!PhoneBookSchema::upgrade(db, &errors[i]) && errors[i].isEmpty())
                        errors[i] = QStringLiteral("refused");
                }
                DatabaseConnection::remove(name);
            });
        for (std::thread &desk : desks)
            desk.join();
        for (const QString &error : errors)
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        EXPECT_EQ(psqlValue(params, "SELECT count(*) FROM contacts"), "0");
    }
}
