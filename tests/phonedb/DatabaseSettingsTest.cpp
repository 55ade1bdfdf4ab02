/*
 * Checks DatabaseSettings against a QSettings INI file. Saving and then loading gives back the
 * same params and leaves other groups alone, and the saved file is readable only by its owner. An
 * empty or hand-written file falls back to defaults, and problem() names the first field that is
 * missing or bad.
 */
#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseSetupMessages.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace M = DatabaseSetupMessages;

TEST(DatabaseSettings, RoundTripOwnerOnlyAndBesideTheOfficeGroup)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("DuvCid.conf")), QSettings::IniFormat);
    // This key of another group is written first, so the test can show that save() keeps it.
    store.setValue(QStringLiteral("Rede/Broker"), QStringLiteral("broker.lan"));
    DatabaseSettings s;
    s.store = DatabaseSettings::Store::Server;
    s.params = {QStringLiteral("db.escritorio"), 6543, QStringLiteral("agenda loja"),
        QStringLiteral("recepção"), QStringLiteral("se'nha d\\e \"x\";=%1"), QStringLiteral("verify-full")};
    ASSERT_TRUE(s.save(store));
    const QFileDevice::Permissions perms = QFile::permissions(store.fileName());
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(perms
        & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
            | QFileDevice::WriteOther))
        << "the store holds the database password";

    // A second QSettings reads the file from disk instead of the first object's cache.
    QSettings again(store.fileName(), QSettings::IniFormat);
    const DatabaseSettings back = DatabaseSettings::load(again);
    EXPECT_TRUE(back.usesServer());
    EXPECT_EQ(back.params, s.params);
    EXPECT_EQ(again.value(QStringLiteral("Rede/Broker")).toString(), QStringLiteral("broker.lan"));
    // The server choice is stored as the word "servidor" under BancoDeDados/Agenda.
    EXPECT_EQ(again.value(QStringLiteral("BancoDeDados/Agenda")).toString(), QStringLiteral("servidor"));
}

TEST(DatabaseSettings, DefaultsAndHandWrittenValues)
{
    QTemporaryDir dir;
    {
        QSettings empty(dir.filePath(QStringLiteral("vazio.conf")), QSettings::IniFormat);
        const DatabaseSettings d = DatabaseSettings::load(empty);
        EXPECT_FALSE(d.usesServer()) << "phone.dat is the default";
        EXPECT_EQ(d.params, DatabaseParams {});
        EXPECT_EQ(d.params.port, 5432);
        EXPECT_EQ(d.params.sslMode, QStringLiteral("prefer"));
    }
    QFile raw(dir.filePath(QStringLiteral("mao.conf")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // Every value is off: an unknown store word, port 70000 out of range, TLS in capitals and a
    // quoted host with blanks. The expected results are the file store, port 5432, "require" and
    // the trimmed host "db".
    raw.write("[BancoDeDados]\nAgenda=postgres\nPorta=70000\nTLS=REQUIRE\nServidor=\" db \"\n");
    raw.close();
    QSettings hand(raw.fileName(), QSettings::IniFormat);
    const DatabaseSettings h = DatabaseSettings::load(hand);
    EXPECT_FALSE(h.usesServer()) << "an unknown store word keeps phone.dat";
    EXPECT_EQ(h.params.port, 5432);
    EXPECT_EQ(h.params.sslMode, QStringLiteral("require"));
    EXPECT_EQ(h.params.host, QStringLiteral("db"));
}

TEST(DatabaseSettings, ProblemNamesTheFirstMissingField)
{
    const DatabaseParams good {QStringLiteral("db"), 5432, QStringLiteral("agenda"), QStringLiteral("u")};
    struct Case {
        void (*spoil)(DatabaseParams &);
        QString problem;
    };
    // The first case spoils nothing and expects no problem. Each later case spoils one field, and
    // a host of blanks counts as missing.
    const Case cases[] = {
        {[](DatabaseParams &) {}, QString()},
        {[](DatabaseParams &p) { p.host = QStringLiteral("  "); }, M::NoHost},
        {[](DatabaseParams &p) { p.port = 0; }, M::BadPort},
        {[](DatabaseParams &p) { p.database.clear(); }, M::NoDatabase},
        {[](DatabaseParams &p) { p.user.clear(); }, M::NoUser},
    };
    for (const Case &c : cases) {
        DatabaseSettings s;
        s.params = good;
        c.spoil(s.params);
        EXPECT_EQ(s.problem(), c.problem);
    }
}
