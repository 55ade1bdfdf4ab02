// Another desk's changes of the shared phone book followed by the row: the lookups name them
// without the table being read again, deletes renumber the records, a restore or too many rows
// changed at once still have the table read whole, a table of an earlier program is upgraded in
// place, and a call arriving while a change is put in place is named with the contact's old or
// new name, never another's.
#include "StoreTestSupport.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "phonedb/PhoneBookSchema.h"

#include <QHash>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Reload = PhoneIndexUpdater::Reload;

QString psqlValue(const DatabaseParams &db, const QString &sql)
{
    const std::optional<QByteArray> out = PostgresServer::shared()->psql(db.database, sql);
    return out ? QString::fromUtf8(*out).trimmed() : QStringLiteral("psql failed");
}

// A desk watching the table (a), and the params to change it from elsewhere.
struct WatchingDesk {
    explicit WatchingDesk(const QByteArray &content)
        : params(freshDatabase())
    {
        DatabasePhoneBookStore seed(params, false);
        EXPECT_TRUE(seed.replace(content)) << qPrintable(seed.errorString());
        open();
    }
    void open()
    {
        a = std::make_unique<PhoneBook>(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
        EXPECT_TRUE(a->open());
        a->startIndex();
        EXPECT_TRUE(a->indexUpdater().finish());
    }
    int reloads() const { return a->indexUpdater().fullReloads(); }

    DatabaseParams params;
    TempAppDir dir;
    std::unique_ptr<PhoneBook> a;
};

TEST(SharedRowChanges, ChangesAndDeletesElsewhereReachTheLookupsByTheRow)
{
    WatchingDesk desk(
        phoneDat({contact("ANA", "11110000"), contact("BIA", "22220000"), contact("CAIO", "33330000")}));
    PhoneBook &a = *desk.a;
    const int reloads = desk.reloads();
    // The editor at this desk has record 3 open.
    EXPECT_EQ(a.readRecord(3)[PhoneRecord::Nome], "CAIO");

    struct Step {
        const char *sql;
        QString number, name;
        int record; // the answer's record, 0 for none
        int records;
    };
    const Step steps[] = {
        {"UPDATE contacts SET nome = 'BEATRIZ' WHERE nome = 'BIA'", "22220000", "BEATRIZ", 2, 3},
        {"INSERT INTO contacts (nome, lfone1) VALUES ('DORA', '44440000')", "44440000", "DORA", 4, 4},
        // A phone moved from one contact to another: the first record holding it answers.
        {"UPDATE contacts SET lfone2 = '11110000' WHERE nome = 'CAIO'", "11110000", "ANA", 1, 4},
        {"UPDATE contacts SET lfone1 = '' WHERE nome = 'ANA'", "11110000", "CAIO", 3, 4},
        // Deleted: the records after it move up one.
        {"DELETE FROM contacts WHERE nome = 'ANA'", "44440000", "DORA", 3, 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.sql);
        psqlValue(desk.params, QString::fromUtf8(step.sql));
        EXPECT_TRUE(waitFor([&] {
            const ContactMatch m = a.findContact(step.number);
            return m.name == step.name && m.record == step.record && a.state.RecordCount == step.records;
        })) << qPrintable(a.findContact(step.number).name);
        EXPECT_EQ(desk.reloads(), reloads) << "the table was read again whole";
        EXPECT_EQ(a.indexUpdater().lastReload(), Reload::ByRow);
    }
    EXPECT_EQ(a.lookupName("11110000"), "CAIO");
    EXPECT_EQ(a.lookupName("22220000"), "BEATRIZ");
    // The editor's numbering followed too: record 2 is CAIO now, and a save of the record
    // read as 3 before the delete is refused rather than written over DORA.
    EXPECT_EQ(a.readRecord(2)[PhoneRecord::Nome], "CAIO");
    EXPECT_FALSE(a.saveRecord(3, contact("CAIO NOVO")));
    EXPECT_EQ(psqlValue(desk.params, "SELECT count(*) FROM contacts WHERE nome = 'DORA'"), "1");

    // The next start goes on from the rows this run followed, without a whole read either.
    desk.open();
    EXPECT_EQ(desk.reloads(), 0);
    EXPECT_EQ(desk.a->lookupName("44440000"), "DORA");
}

TEST(SharedRowChanges, ARestoreOrTooManyRowsChangedElsewhereAreReadWhole)
{
    // 300 contacts: more rows changed at once than are followed one by one (256 at least).
    QByteArray many;
    for (int i = 1; i <= 300; ++i)
        many += contact(QStringLiteral("C%1").arg(i), QStringLiteral("6%1").arg(i, 7, 10, QLatin1Char('0')))
                    .toBytes();
    struct Case {
        const char *what;
        std::function<void(const DatabaseParams &)> change;
        QString number, name, goneNumber; // goneNumber: no longer named
        Reload reload;
    };
    const Case cases[] = {
        {"restore",
            [](const DatabaseParams &params) {
                DatabasePhoneBookStore other(params, false);
                ASSERT_TRUE(other.replace(phoneDat({contact("EVA", "55550000")})));
            },
            QStringLiteral("55550000"), QStringLiteral("EVA"), QStringLiteral("60000001"),
            Reload::OtherTable},
        {"every row renamed",
            [](const DatabaseParams &params) {
                psqlValue(params, QStringLiteral("UPDATE contacts SET nome = 'N' || substr(nome, 2)"));
            },
            QStringLiteral("60000300"), QStringLiteral("N300"), QString(), Reload::TooMany},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WatchingDesk desk(many);
        const int reloads = desk.reloads();
        c.change(desk.params);
        EXPECT_TRUE(waitFor([&] { return desk.a->lookupName(c.number) == c.name; }));
        if (!c.goneNumber.isEmpty())
            EXPECT_TRUE(waitFor([&] { return desk.a->lookupName(c.goneNumber) == "-"; }));
        // The lookup can name the new version before the index has taken it in (the record is
        // read back to check the index's answer): the whole read is awaited, not assumed done.
        EXPECT_TRUE(waitFor([&] { return desk.reloads() > reloads; }));
        EXPECT_EQ(desk.reloads(), reloads + 1);
        EXPECT_EQ(desk.a->indexUpdater().lastReload(), c.reload);
    }
}

TEST(SharedRowChanges, ATableOfAnEarlierProgramIsUpgradedInPlaceKeepingItsRows)
{
    const DatabaseParams params = freshDatabase();
    {
        DatabasePhoneBookStore store(params, false);
        ASSERT_TRUE(store.open());
    }
    // Taken back to what an earlier program made: no change stamps, no record of deletes.
    psqlValue(params,
        "DROP TRIGGER contacts_deleted ON contacts; DROP TRIGGER contacts_truncated ON contacts; "
        "DROP FUNCTION duvcid_contacts_deleted(); DROP FUNCTION duvcid_contacts_truncated(); "
        "DROP TABLE duvcid_contacts_deleted, duvcid_contacts_horizon; DROP SEQUENCE duvcid_contacts_epoch; "
        "ALTER TABLE contacts DROP COLUMN change_xact; ALTER TABLE duvcid_schema_version DROP COLUMN step; "
        "DROP TRIGGER contacts_version ON contacts; "
        "CREATE OR REPLACE FUNCTION duvcid_contacts_version() RETURNS trigger LANGUAGE plpgsql AS "
        "$$BEGIN NEW.row_version := OLD.row_version + 1; RETURN NEW; END$$; "
        "CREATE TRIGGER contacts_version BEFORE UPDATE ON contacts FOR EACH ROW "
        "EXECUTE FUNCTION duvcid_contacts_version(); "
        "INSERT INTO contacts (nome, lfone1) VALUES ('ANA', '11110000'), ('BIA', '22220000')");

    TempAppDir dir;
    PhoneBook a(dir.path(), std::make_unique<DatabasePhoneBookStore>(params));
    ASSERT_TRUE(a.open()) << qPrintable(a.errorString());
    a.startIndex();
    EXPECT_EQ(a.lookupName("22220000"), "BIA");
    EXPECT_EQ(psqlValue(params, "SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"), "ANA,BIA");
    // What an earlier program reads of the version: still one it knows.
    EXPECT_EQ(psqlValue(params, "SELECT max(version) || '.' || max(step) FROM duvcid_schema_version"), "1.1");
    // And it is followed by the row from now on.
    ASSERT_TRUE(a.indexUpdater().finish());
    const int reloads = a.indexUpdater().fullReloads();
    psqlValue(params, "UPDATE contacts SET nome = 'BEATRIZ' WHERE nome = 'BIA'");
    EXPECT_TRUE(waitFor([&] { return a.lookupName("22220000") == "BEATRIZ"; }));
    EXPECT_EQ(a.indexUpdater().fullReloads(), reloads);
}

TEST(SharedRowChanges, ACallDuringAChangeIsNamedWithTheOldOrTheNewNameOnly)
{
    constexpr int Contacts = 100000;
    QByteArray content;
    content.reserve(qsizetype(Contacts) * PhoneRecord::Size);
    const auto number = [](int i) { return QStringLiteral("7%1").arg(i, 7, 10, QLatin1Char('0')); };
    for (int i = 1; i <= Contacts; ++i)
        content += contact(QStringLiteral("C%1").arg(i), number(i)).toBytes();
    WatchingDesk desk(content);
    PhoneBook &a = *desk.a;
    const int reloads = desk.reloads();

    // Renamed in place, then renamed again with a delete before them (the records renumbered).
    struct Change {
        const char *sql;
        const char *prefix;
    };
    const Change changes[] = {
        {"UPDATE contacts SET nome = 'N' || substr(nome, 2) WHERE id % 1000 = 7", "N"},
        {"BEGIN; DELETE FROM contacts WHERE id = 3; "
         "UPDATE contacts SET nome = 'M' || substr(nome, 2) WHERE id % 1000 = 7; COMMIT",
            "M"},
    };
    QString old = QStringLiteral("C");
    for (const Change &change : changes) {
        SCOPED_TRACE(change.sql);
        psqlValue(desk.params, QString::fromUtf8(change.sql));
        const QString renamed = QString::fromUtf8(change.prefix);
        int seenOld = 0, seenNew = 0;
        const bool done = waitFor(
            [&] {
                bool allNew = true;
                for (int i = 7; i <= Contacts; i += 1000) {
                    const ContactMatch m = a.findContact(number(i));
                    const QString suffix = QString::number(i);
                    const bool isOld = m.name == old + suffix, isNew = m.name == renamed + suffix;
                    EXPECT_TRUE(isOld || isNew) << qPrintable(number(i)) << " named " << qPrintable(m.name);
                    if (!isOld && !isNew)
                        return true;
                    seenOld += isOld;
                    seenNew += isNew;
                    allNew = allNew && isNew;
                }
                // Untouched contacts keep their names, before and after the records move up.
                for (int i : {1, 2, 4, 50001, Contacts}) {
                    const ContactMatch m = a.findContact(number(i));
                    EXPECT_EQ(m.name, QStringLiteral("C%1").arg(i));
                    EXPECT_TRUE(m.record == i || (i > 3 && m.record == i - 1)) << m.record;
                }
                return allNew;
            },
            60000);
        EXPECT_TRUE(done);
        EXPECT_GT(seenNew, 0);
        old = renamed;
    }
    EXPECT_EQ(a.findContact(number(3)).name, "-");
    EXPECT_EQ(desk.reloads(), reloads) << "the table was read again whole";
}

} // namespace
