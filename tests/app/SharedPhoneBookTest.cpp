// Two desks' programs on one phone book on the database server, each with its own program
// folder: a save over a contact the other desk changed meanwhile is refused, and after reading
// the contact again it goes through with both changes kept.
#include "app/ProgramState.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "settings/SettingsStore.h"
#include "support/CidsimProcess.h"
#include "support/Openers.h"
#include "support/PostgresServer.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct Desk {
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    NoOpener opener;
    ProgramState program {dir.path(), clock, prompter, opener};
};

// The other tests of this binary find the phone book in phone.dat again, whatever happened.
struct BackToTheFile {
    ~BackToTheFile() { freshSettingsStore(); }
};

// Settings that put the phone book on a fresh database of the shared test server.
void useServerPhoneBook(DatabaseSettings &settings)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    const QString database = server->createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(server->errorString());
    freshSettingsStore();
    settings.store = DatabaseSettings::Store::Server;
    settings.params = {server->host(), server->port(), database, server->user(), server->password(),
        QStringLiteral("disable")};
    ASSERT_TRUE(settings.save());
}

} // namespace

TEST(SharedPhoneBook, TheSecondSaveOfOneContactIsRefusedUntilItIsReadAgain)
{
    BackToTheFile restore;
    DatabaseSettings settings;
    ASSERT_NO_FATAL_FAILURE(useServerPhoneBook(settings));

    Desk a;
    Desk b;
    PhoneBook &bookA = a.program.phoneBook;
    PhoneBook &bookB = b.program.phoneBook;
    // Reached away from the window at start.
    ASSERT_TRUE(waitUntil([&] { return bookA.storeAvailable() && bookB.storeAvailable(); }));
    PhoneRecord first;
    first[PhoneRecord::Nome] = QStringLiteral("Oficina Central");
    first[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    ASSERT_TRUE(bookA.saveRecord(1, first)) << bookA.errorString().toStdString();
    // Desk B learns of the new contact from the server's notice.
    ASSERT_TRUE(
        waitUntil([&] { return bookB.readRecord(1)[PhoneRecord::Nome] == first[PhoneRecord::Nome]; }));

    // Both desks open the contact.
    PhoneRecord atA = bookA.readRecord(1);
    PhoneRecord atB = bookB.readRecord(1);
    atA[PhoneRecord::Contato] = QStringLiteral("Rita");
    ASSERT_TRUE(bookA.saveRecord(1, atA)) << bookA.errorString().toStdString();

    atB[PhoneRecord::Obs] = QStringLiteral("Atende das 8h às 18h");
    EXPECT_FALSE(bookB.saveRecord(1, atB));
    EXPECT_EQ(bookB.lastFailure(), PhoneBookStore::Failure::ChangedElsewhere);
    EXPECT_EQ(bookB.errorString(), DatabaseStoreMessages::ChangedElsewhere);
    EXPECT_EQ(bookA.readRecord(1)[PhoneRecord::Obs], QString()) << "the refused save changed nothing";

    // Read again: A's change is there, B's goes on top of it.
    PhoneRecord reloaded = bookB.readRecord(1);
    EXPECT_EQ(reloaded[PhoneRecord::Contato], u"Rita");
    reloaded[PhoneRecord::Obs] = atB[PhoneRecord::Obs];
    ASSERT_TRUE(bookB.saveRecord(1, reloaded)) << bookB.errorString().toStdString();

    ASSERT_TRUE(waitUntil([&] { return bookA.readRecord(1)[PhoneRecord::Obs] == atB[PhoneRecord::Obs]; }));
    const PhoneRecord final = bookA.readRecord(1);
    EXPECT_EQ(final[PhoneRecord::Nome], u"Oficina Central");
    EXPECT_EQ(final[PhoneRecord::Contato], u"Rita");
    EXPECT_EQ(final[PhoneRecord::LFone1], u"1133334444");
    EXPECT_EQ(bookA.state.RecordCount, 1) << "one contact, not a copy";
    EXPECT_EQ(bookB.state.RecordCount, 1);
    // The calls at either desk find it.
    EXPECT_EQ(bookB.lookupName(QStringLiteral("1133334444")), u"Oficina Central");
}

// Another client holds a contact's row (an uncommitted UPDATE) while this desk saves that contact:
// the save waits for the server on a worker, and a call meanwhile is listed and logged at once.
TEST(SharedPhoneBook, ACallDuringASaveThatTheServerHoldsIsListedAndLoggedAtOnce)
{
    BackToTheFile restore;
    DatabaseSettings settings;
    ASSERT_NO_FATAL_FAILURE(useServerPhoneBook(settings));

    Desk desk;
    PhoneBook &book = desk.program.phoneBook;
    PhoneRecord held;
    held[PhoneRecord::Nome] = QStringLiteral("PADARIA");
    held[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    ASSERT_TRUE(book.saveRecord(1, held)) << book.errorString().toStdString();

    const QString holderName = DatabaseConnection::uniqueName(QStringLiteral("holder"));
    {
        QSqlDatabase holder = DatabaseConnection::open(settings.params, holderName);
        ASSERT_TRUE(holder.isOpen());
        QSqlQuery q(holder);
        ASSERT_TRUE(q.exec("SET idle_in_transaction_session_timeout = '8s'"));
        ASSERT_TRUE(holder.transaction());
        ASSERT_TRUE(q.exec("UPDATE contacts SET contato = 'preso' WHERE nome = 'PADARIA'"));

        QElapsedTimer sinceCall;
        qint64 listedAfter = -1;
        qint64 loggedAfter = -1;
        QTimer::singleShot(300, [&] {
            sinceCall.start();
            desk.program.device.receive("A231133334444E");
            if (desk.program.callList.rowCount() == 1)
                listedAfter = sinceCall.elapsed();
            if (desk.dir.read("log1205.idc").contains("PADARIA"))
                loggedAfter = sinceCall.elapsed();
        });
        held[PhoneRecord::Contato] = QStringLiteral("Rita");
        EXPECT_FALSE(book.saveRecord(1, held)) << "the row stays held past the lock timeout";
        holder.rollback();
        ASSERT_GE(listedAfter, 0) << "the call came during the save and was listed";
        ASSERT_GE(loggedAfter, 0) << "and logged, with the name";
        EXPECT_LT(loggedAfter, 100);
    }
    DatabaseConnection::remove(holderName);
}
