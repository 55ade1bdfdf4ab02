// What only the phone book on the database server does: the schema, other desks' changes,
// the server going away and coming back, rows edited by hand.
#include "StoreTestSupport.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "phonedb/PhoneBookSchema.h"
#include "support/SilentListener.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Failure = PhoneBookStore::Failure;

QString psqlValue(const DatabaseParams &db, const QString &sql, PostgresServer *server = nullptr)
{
    const std::optional<QByteArray> out
        = (server ? server : PostgresServer::shared())->psql(db.database, sql);
    return out ? QString::fromUtf8(*out).trimmed() : QStringLiteral("psql failed");
}

// Two desks' phone books on one database.
struct TwoDesks {
    TwoDesks(const QByteArray &content, PostgresServer *server = nullptr)
        : params(freshDatabase(server))
    {
        DatabasePhoneBookStore seed(params, false);
        EXPECT_TRUE(seed.replace(content)) << qPrintable(seed.errorString());
        a = std::make_unique<PhoneBook>(dirA.path(), std::make_unique<DatabasePhoneBookStore>(params));
        b = std::make_unique<PhoneBook>(dirB.path(), std::make_unique<DatabasePhoneBookStore>(params));
        EXPECT_TRUE(a->open() && b->open());
        a->GeraRef();
        b->GeraRef();
    }
    DatabaseParams params;
    TempAppDir dirA, dirB;
    std::unique_ptr<PhoneBook> a, b;
};

TEST(DatabaseStore, TheSchemaIsMadeOnceAndANewerOneIsRefused)
{
    const DatabaseParams params = freshDatabase();
    for (int desk = 0; desk < 2; ++desk) {
        DatabasePhoneBookStore store(params);
        ASSERT_TRUE(store.open()) << qPrintable(store.errorString());
    }
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(version::text, ',') FROM duvcid_schema_version"), "1");
    // The server raises the row version itself, also for a change made by hand.
    psqlValue(params, "INSERT INTO contacts (nome) VALUES ('ANA')");
    psqlValue(params, "UPDATE contacts SET nome = 'ANA MARIA'");
    EXPECT_EQ(psqlValue(params, "SELECT row_version FROM contacts"), "2");

    psqlValue(params, "INSERT INTO duvcid_schema_version (version) VALUES (2)");
    DatabasePhoneBookStore newer(params);
    EXPECT_FALSE(newer.open());
    EXPECT_EQ(newer.lastFailure(), Failure::Storage);
    EXPECT_EQ(
        newer.errorString(), DatabaseStoreMessages::NewerSchema.arg(2).arg(PhoneBookSchema::CurrentVersion));
}

QString randomText(QRandomGenerator &rng, int maxLength)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJ abcdej ÇÃÉÍÓÚçãéõü-.&'");
    QString text;
    const int length = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i)
        text += letters[rng.bounded(letters.size())];
    return text;
}

QString randomPhone(QRandomGenerator &rng)
{
    // Few distinct endings, so that many contacts share them and the first one must win.
    static const QStringList endings = {"3333-4444", "2244", "99990000", "123", "5555 6666", ""};
    QString phone = QString::number(rng.bounded(10, 99)) + " " + endings[rng.bounded(endings.size())];
    return rng.bounded(4) == 0 ? QString() : phone.right(int(rng.bounded(2, 16)));
}

TEST(DatabaseStore, RandomBooksGiveTheSameAnswersAsPhoneDat)
{
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QByteArray content;
        const int contacts = int(rng.bounded(1, 300));
        for (int i = 0; i < contacts; ++i) {
            PhoneRecord r;
            r[PhoneRecord::Nome] = randomText(rng, 70);
            for (int k = 0; k < 6; ++k)
                r.fields[PhoneRecord::LFone1 + k] = randomPhone(rng);
            r[PhoneRecord::Obs] = randomText(rng, 20) + "\r\n" + randomText(rng, 20);
            content += r.toBytes();
        }
        TempAppDir fileDir, dbDir;
        auto file = bookOn(StoreKind::File, fileDir, content);
        auto db = bookOn(StoreKind::Database, dbDir, content);
        ASSERT_EQ(
            db->store().readAll().value_or("unreadable"), file->store().readAll().value_or("unreadable"));
        ASSERT_EQ(db->state.RecordCount, file->state.RecordCount);
        file->startIndex();
        db->startIndex();
        for (int i = 0; i < 400; ++i) {
            const QString number = QString::number(rng.bounded(10, 99)) + randomPhone(rng).remove(' ');
            SCOPED_TRACE(number.toStdString());
            const ContactMatch fromFile = file->findContact(number);
            const ContactMatch fromDb = db->findContact(number);
            ASSERT_EQ(fromDb.record, fromFile.record);
            ASSERT_EQ(fromDb.name, fromFile.name);
            db->state.LookupNumber = file->state.LookupNumber = number;
            db->PhoneProcura();
            file->PhoneProcura();
            ASSERT_EQ(db->state.ScanRecord, file->state.ScanRecord);
            ASSERT_EQ(db->state.LookupName, file->state.LookupName);
        }
    }
}

TEST(DatabaseStore, ASaveOverAnotherDesksChangeIsRefusedUntilReloaded)
{
    TwoDesks desks(phoneDat({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO", "3333")}));
    PhoneBook &a = *desks.a;
    PhoneBook &b = *desks.b;

    // Both show ANA; B saves first.
    PhoneRecord shownA = a.readRecord(1);
    PhoneRecord shownB = b.readRecord(1);
    shownB[PhoneRecord::Contato] = "de B";
    ASSERT_TRUE(b.saveRecord(1, shownB));
    shownA[PhoneRecord::Contato] = "de A";
    EXPECT_FALSE(a.saveRecord(1, shownA));
    EXPECT_EQ(a.lastFailure(), Failure::ChangedElsewhere);
    EXPECT_EQ(a.errorString(), DatabaseStoreMessages::ChangedElsewhere);
    EXPECT_EQ(b.readRecord(1)[PhoneRecord::Contato], "de B") << "nothing overwritten";
    // Reloaded, the contact can be saved again.
    shownA = a.readRecord(1);
    EXPECT_EQ(shownA[PhoneRecord::Contato], "de B");
    shownA[PhoneRecord::Contato] = "de A";
    EXPECT_TRUE(a.saveRecord(1, shownA)) << qPrintable(a.errorString());

    // A shows BIA (and has read CAIO as record 3); B deletes her: A's save neither revives her
    // nor lands on CAIO. (B's delete lets this thread's events run, so A may hear of it at once.)
    PhoneRecord bia = a.readRecord(2);
    PhoneRecord caio = a.readRecord(3);
    ASSERT_TRUE(b.deleteRecord(2));
    bia[PhoneRecord::Contato] = "de A";
    EXPECT_FALSE(a.saveRecord(2, bia));
    EXPECT_EQ(a.lastFailure(), Failure::DeletedElsewhere);
    EXPECT_EQ(a.errorString(), DatabaseStoreMessages::DeletedElsewhere);
    EXPECT_FALSE(a.deleteRecord(2)) << "a delete of it likewise";
    EXPECT_EQ(a.lastFailure(), Failure::DeletedElsewhere);
    EXPECT_EQ(
        psqlValue(desks.params, "SELECT string_agg(nome || '/' || contato, ',' ORDER BY id) FROM contacts"),
        "ANA/de A,CAIO/");

    // Once A has heard of it, CAIO is record 2 and A's old reading of record 3 names nothing
    // there: saving it is refused rather than written over another contact.
    ASSERT_TRUE(waitFor([&] { return a.state.RecordCount == 2; }));
    EXPECT_FALSE(a.saveRecord(3, caio));
    EXPECT_EQ(a.lastFailure(), Failure::ChangedElsewhere);
    EXPECT_EQ(a.readRecord(2)[PhoneRecord::Nome], "CAIO");
    EXPECT_EQ(a.readRecord(3), PhoneRecord());
    EXPECT_TRUE(a.saveRecord(3, contact("DORA", "4444"))) << "read again (blank), it is a new contact";
    EXPECT_EQ(psqlValue(desks.params, "SELECT count(*) FROM contacts"), "3");
}

TEST(DatabaseStore, ANewCardSavedBeforeAnotherDesksAdditionIsCountedIsAddedBesideIt)
{
    // A new card is saved as the record after the last one the desk counted. Another desk's
    // addition that the store has seen but the desk has not counted yet takes that number on
    // the server: the card must go in as a contact of its own, never over the other one. Whether
    // the desk hears of the addition before its save depends on when its events run, so a few
    // rounds are played.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        TwoDesks desks(phoneDat({contact("ANA", "1111")}));
        PhoneBook &a = *desks.a;
        PhoneBook &b = *desks.b;
        ASSERT_EQ(a.state.RecordCount, 1);
        ASSERT_TRUE(b.saveRecord(2, contact("BIA", "2222"))) << qPrintable(b.errorString());
        const int next = a.state.RecordCount + 1;
        EXPECT_TRUE(a.saveRecord(next, contact("CARLA", "3333"))) << qPrintable(a.errorString());
        EXPECT_EQ(psqlValue(desks.params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"),
            "ANA,BIA,CARLA");
    }
}

TEST(DatabaseStore, TheCardAfterTheDesksCountNeverNamesAnotherDesksAddition)
{
    // The desk's count is its index's, which follows other desks on a thread of its own: it can
    // trail the rows the store has heard of (a notice recounted, then an index read before the
    // addition put its count back), or be ahead of them (the store's notice not run yet). The
    // card after the count reads blank and goes in as a contact of its own either way: never
    // over the other desk's addition, never after blanks made where it is.
    for (const bool countTrails : {true, false}) {
        SCOPED_TRACE(countTrails ? "count trails the store" : "count ahead of the store");
        TwoDesks desks(phoneDat({contact("ANA", "1111")}));
        PhoneBook &a = *desks.a;
        EXPECT_EQ(a.readRecord(1)[PhoneRecord::Nome], "ANA"); // the editor has it open
        // Added by another program: no event runs at this desk meanwhile.
        psqlValue(desks.params, "INSERT INTO contacts (nome, lfone1) VALUES ('BIA', '2222')");
        if (countTrails) {
            ASSERT_TRUE(waitFor([&] { return a.state.RecordCount == 2; }));
            a.recount();
            a.state.RecordCount = 1;
        } else {
            a.state.RecordCount = 2;
        }
        EXPECT_EQ(a.readRecord(2)[PhoneRecord::Nome], countTrails ? "" : "BIA");
        const int next = a.state.RecordCount + 1;
        EXPECT_EQ(a.readRecord(next), PhoneRecord());
        EXPECT_TRUE(a.saveRecord(next, contact("CARLA", "3333"))) << qPrintable(a.errorString());
        EXPECT_EQ(psqlValue(desks.params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"),
            "ANA,BIA,CARLA");
    }
}

TEST(DatabaseStore, AnotherDesksChangeReachesLookupsAndTheWindows)
{
    TwoDesks desks(phoneDat({contact("ANA", "1111")}));
    PhoneBook &a = *desks.a;
    int notices = 0;
    a.setStoreNotice([&] { ++notices; });

    ASSERT_TRUE(desks.b->saveRecord(2, contact("BIA", "22223333")));
    EXPECT_TRUE(waitFor([&] { return a.lookupName("1122223333") == "BIA"; }));
    EXPECT_EQ(a.state.RecordCount, 2);
    EXPECT_GE(notices, 1);
    EXPECT_EQ(a.Pesquisar("bia", "").records, QList<int> {2}) << "the editor's search sees it too";
    // A change made by hand in the table is followed the same way, and announced.
    const int beforeHand = notices;
    psqlValue(desks.params, "UPDATE contacts SET nome = 'BIANCA' WHERE nome = 'BIA'");
    EXPECT_TRUE(waitFor([&] { return a.lookupName("1122223333") == "BIANCA"; }));
    EXPECT_TRUE(waitFor([&] { return notices > beforeHand; }));
    // A's own save is not announced to A as someone else's.
    const int before = notices;
    ASSERT_TRUE(a.saveRecord(3, contact("CAIO")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(waitFor([&] { return desks.b->state.RecordCount == 3; }));
    EXPECT_EQ(notices, before);
}

TEST(DatabaseStore, CallsAreAnsweredWhileTheServerIsDownAndEditsWorkWhenItIsBack)
{
    PostgresServer own; // stopped below, so not the one other tests share
    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    PostgresServer *server = &own;
    TwoDesks desks(phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}), server);
    PhoneBook &a = *desks.a;
    desks.b.reset();
    a.startIndex();
    ASSERT_TRUE(a.indexUpdater().finish());
    PhoneRecord shown = a.readRecord(2);
    int notices = 0;
    a.setStoreNotice([&] { ++notices; });

    server->stop();
    EXPECT_TRUE(waitFor([&] { return !a.storeAvailable(); })) << "the beat notices the server gone";
    EXPECT_GE(notices, 1);
    EXPECT_EQ(a.findContact("992222").name, "BIA");
    EXPECT_EQ(a.lookupName("991111"), "ANA");
    a.state.LookupNumber = "992222";
    a.PhoneProcura();
    EXPECT_EQ(a.state.LookupName, "BIA");
    shown[PhoneRecord::Contato] = "durante a queda";
    EXPECT_FALSE(a.saveRecord(2, shown));
    EXPECT_EQ(a.lastFailure(), Failure::Unreachable);
    EXPECT_EQ(a.errorString(), DatabaseStoreMessages::Unreachable.arg(a.store().location()));
    EXPECT_FALSE(a.deleteRecord(1));
    EXPECT_EQ(a.lastFailure(), Failure::Unreachable);
    EXPECT_EQ(a.state.RecordCount, 2);
    EXPECT_EQ(a.lookupName("991111"), "ANA") << "a failed change leaves the index as it was";

    ASSERT_TRUE(server->start()) << qPrintable(server->errorString());
    EXPECT_TRUE(waitFor([&] { return a.storeAvailable(); })) << "reconnected without a restart";
    EXPECT_TRUE(a.saveRecord(2, shown)) << qPrintable(a.errorString());
    EXPECT_EQ(psqlValue(desks.params, "SELECT contato FROM contacts WHERE nome = 'BIA'", server),
        "durante a queda");

    // A restart between two operations is taken without a failure: the operation is made
    // again on a new connection.
    server->stop();
    ASSERT_TRUE(server->start());
    shown[PhoneRecord::Contato] = "depois";
    EXPECT_TRUE(a.saveRecord(2, a.readRecord(2)) && a.saveRecord(2, shown)) << qPrintable(a.errorString());
}

// The normal state of a station: no record was ever asked for by number (the editor was not
// opened), so the count comes from the server alone; an outage must not shrink it.
TEST(DatabaseStore, EveryContactStaysNamedThroughAnOutageAndAStartDuringIt)
{
    PostgresServer own; // stopped below, so not the one other tests share
    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    const DatabaseParams params = freshDatabase(&own);
    {
        DatabasePhoneBookStore seed(params, false);
        ASSERT_TRUE(seed.replace(
            phoneDat({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO", "3333")})));
    }
    TempAppDir dir;
    auto book = std::make_unique<PhoneBook>(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
    ASSERT_TRUE(book->open());
    book->startIndex();
    ASSERT_TRUE(book->indexUpdater().finish());
    ASSERT_EQ(book->state.RecordCount, 3);

    own.stop();
    EXPECT_TRUE(waitFor([&] { return !book->storeAvailable(); })) << "the beat notices the server gone";
    book->recount();
    EXPECT_EQ(book->state.RecordCount, 3);
    for (const auto &[number, name] : {std::pair {"993333", "CAIO"}, {"992222", "BIA"}, {"991111", "ANA"}}) {
        EXPECT_EQ(book->findContact(number).name, name) << number;
        EXPECT_EQ(book->lookupName(number), name) << number;
        book->state.LookupNumber = number;
        book->PhoneProcura();
        EXPECT_EQ(book->state.LookupName, name) << number;
    }

    // Started again while the server is still away: the last run's index answers, whole.
    book.reset();
    book = std::make_unique<PhoneBook>(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
    EXPECT_FALSE(book->open());
    book->startIndex();
    book->indexUpdater().finish();
    EXPECT_EQ(book->state.RecordCount, 3);
    EXPECT_EQ(book->findContact("993333").name, "CAIO");
    EXPECT_EQ(book->lookupName("992222"), "BIA");
}

// Another client's transaction left open on a contact (an uncommitted UPDATE): saving or
// deleting that contact waits for the server's lock timeout away from this thread, and a call
// that comes meanwhile is named at once.
TEST(DatabaseStore, ARowHeldByAnotherClientNeverHoldsACall)
{
    TwoDesks desks(phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}));
    desks.b.reset();
    PhoneBook &a = *desks.a;
    a.startIndex();
    ASSERT_TRUE(a.indexUpdater().finish());
    PhoneRecord bia = a.readRecord(2);
    bia[PhoneRecord::Contato] = "de A";

    const QString holderName = DatabaseConnection::uniqueName(QStringLiteral("holder"));
    {
        QSqlDatabase holder = DatabaseConnection::open(desks.params, holderName);
        ASSERT_TRUE(holder.isOpen());
        QSqlQuery q(holder);
        // Should the wait have no limit, the server ends this session and the test ends too.
        ASSERT_TRUE(q.exec("SET idle_in_transaction_session_timeout = '8s'"));
        ASSERT_TRUE(holder.transaction());
        ASSERT_TRUE(q.exec("UPDATE contacts SET contato = 'preso' WHERE nome = 'BIA'"));

        for (const char *change : {"save", "delete"}) {
            SCOPED_TRACE(change);
            // A call 300 ms into the change: it is taken on time and named at once.
            QElapsedTimer sinceStart;
            qint64 callLate = -1;
            qint64 lookupTook = -1;
            QString named;
            QTimer::singleShot(300, [&] {
                callLate = sinceStart.elapsed() - 300;
                QElapsedTimer lookup;
                lookup.start();
                named = a.findContact("991111").name;
                lookupTook = lookup.elapsed();
            });
            sinceStart.start();
            const bool done = std::string(change) == "save" ? a.saveRecord(2, bia) : a.deleteRecord(2);
            const qint64 took = sinceStart.elapsed();
            EXPECT_FALSE(done);
            EXPECT_EQ(a.lastFailure(), Failure::Storage);
            EXPECT_EQ(a.errorString(),
                DatabaseStoreMessages::HeldElsewhere.arg(DatabaseConnection::LockTimeoutSeconds));
            EXPECT_GE(took, DatabaseConnection::LockTimeoutSeconds * 1000 - 100);
            EXPECT_LT(took, DatabaseConnection::LockTimeoutSeconds * 1000 + 2000);
            ASSERT_GE(callLate, 0) << "the call came during the change";
            EXPECT_LT(callLate + lookupTook, 100);
            EXPECT_EQ(named, "ANA");
        }
        holder.rollback();
    }
    DatabaseConnection::remove(holderName);
    EXPECT_TRUE(a.saveRecord(2, bia)) << qPrintable(a.errorString());
    EXPECT_EQ(psqlValue(desks.params, "SELECT contato FROM contacts WHERE nome = 'BIA'"), "de A");
    EXPECT_EQ(a.state.RecordCount, 2);
}

TEST(DatabaseStore, AtStartIndexTmpAnswersOnlyWhileTheTableIsAsItWasBuiltFrom)
{
    const DatabaseParams params = freshDatabase();
    TempAppDir dir;
    const auto start = [&] {
        auto book = std::make_unique<PhoneBook>(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
        EXPECT_TRUE(book->open());
        book->startIndex();
        return book;
    };
    {
        auto book = start();
        ASSERT_TRUE(book->store().replace(phoneDat({contact("ANA", "1111"), contact("BIA", "2222")})));
        book->recount();
        ASSERT_TRUE(book->GeraRef()) << "as at the end of a run";
    }
    const QDateTime built = QFileInfo(dir.file("index.tmp")).lastModified();
    {
        auto book = start();
        EXPECT_TRUE(book->indexUpdater().isLoadingCurrentIndex() || !book->indexUpdater().isBusy());
        EXPECT_EQ(book->lookupName("992222"), "BIA");
        ASSERT_TRUE(book->indexUpdater().finish());
        EXPECT_EQ(QFileInfo(dir.file("index.tmp")).lastModified(), built) << "read, not rebuilt";
    }
    // Changed at another desk while this one was closed: the last run's index.tmp answers the
    // first call at once, and the worker brings it to the row changed without reading the
    // whole table.
    psqlValue(params, "UPDATE contacts SET nome = 'BEATRIZ' WHERE nome = 'BIA'");
    auto book = start();
    EXPECT_TRUE(book->indexUpdater().isLoadingCurrentIndex());
    const QString first = book->lookupName("992222");
    EXPECT_TRUE(first == "BIA" || first == "BEATRIZ") << qPrintable(first);
    ASSERT_TRUE(book->indexUpdater().finish());
    EXPECT_EQ(book->lookupName("992222"), "BEATRIZ");
    EXPECT_EQ(book->indexUpdater().fullReloads(), 0);
    EXPECT_EQ(book->indexUpdater().lastReload(), PhoneIndexUpdater::Reload::ByRow);
}

TEST(DatabaseStore, RowsEditedByHandAreReadCutCleanedAndCounted)
{
    const DatabaseParams params = freshDatabase();
    {
        DatabasePhoneBookStore store(params);
        ASSERT_TRUE(store.open());
    }
    // A table loosened by hand: wider columns, NULLs allowed.
    psqlValue(params,
        "ALTER TABLE contacts ALTER nome TYPE text, ALTER nome DROP NOT NULL, "
        "ALTER lfone1 TYPE text, ALTER lfone1 DROP NOT NULL, ALTER obs DROP NOT NULL");
    const QString longName = QString(70, 'N');
    psqlValue(params,
        "INSERT INTO contacts (nome, lfone1, obs) VALUES "
        "('" + longName
            + "', '1133334444', 'ok'), "
              "(NULL, '11 2222-3333', NULL), "
              "(E'TAB\\tBELL\\x07', E'55\\n4444', E'a\\r\\nb\\x01'), "
              "('BOA', '9999', E'linha\\r\\noutra')");
    TempAppDir dir;
    PhoneBook book(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
    ASSERT_TRUE(book.open());
    ASSERT_EQ(book.state.RecordCount, 4);
    EXPECT_EQ(book.readRecord(1)[PhoneRecord::Nome], QString(60, 'N'));
    EXPECT_EQ(book.readRecord(2), makeRecord({{PhoneRecord::LFone1, "11 2222-3333"}}));
    const PhoneRecord cleaned = book.readRecord(3);
    EXPECT_EQ(cleaned[PhoneRecord::Nome], "TABBELL");
    EXPECT_EQ(cleaned[PhoneRecord::LFone1], "554444");
    EXPECT_EQ(cleaned[PhoneRecord::Obs], "a\r\nb");
    EXPECT_EQ(book.readRecord(4)[PhoneRecord::Obs], "linha\r\noutra");

    book.startIndex();
    ASSERT_TRUE(book.indexUpdater().finish());
    EXPECT_EQ(book.badRecordCount(), 3);
    EXPECT_EQ(book.lookupName("1133334444"), QString(60, 'N'));
    EXPECT_EQ(book.lookupName("554444"), "TABBELL");
    EXPECT_EQ(book.lookupName("0119999"), "BOA");
    // Saved again, a record is stored clean.
    ASSERT_TRUE(book.saveRecord(3, cleaned));
    EXPECT_EQ(psqlValue(params, "SELECT nome || '|' || lfone1 FROM contacts WHERE id = 3"), "TABBELL|554444");
}

} // namespace

// A server host switched off answers nothing: a connection attempt lasts the whole connect
// timeout. The window's store must keep trying without making the window wait for it.
TEST(DatabaseStore, AServerThatAnswersNothingNeverHoldsTheWindowAtTheBeat)
{
    const SilentListener listener;
    ASSERT_NE(listener.port(), 0);
    DatabaseParams silent = freshDatabase();
    silent.port = listener.port();

    TempAppDir dir;
    PhoneBook book(dir.path(), std::make_unique<DatabasePhoneBookStore>(silent));
    EXPECT_FALSE(book.open()); // the one attempt at start waits for the timeout
    EXPECT_FALSE(book.storeAvailable());

    // Several beats and a save: each comes back at once, refused as unreachable.
    QElapsedTimer running;
    running.start();
    qint64 longestStep = 0;
    while (running.elapsed() < 3000) {
        QElapsedTimer step;
        step.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(book.saveRecord(1, contact("ANA", "1111")));
        longestStep = std::max(longestStep, step.elapsed());
    }
    EXPECT_EQ(book.lastFailure(), Failure::Unreachable);
    EXPECT_LT(longestStep, DatabaseConnection::ConnectTimeoutSeconds * 1000 / 2);
}
