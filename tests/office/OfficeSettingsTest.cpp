/*
 * Checks that OfficeSettings round-trips through a QSettings INI store, and that load() turns
 * hand-written or malformed [Rede] entries into usable values. save() must leave the file readable
 * and writable by its owner alone. An unknown role or an impossible port falls back to a single PC
 * on port 1883. The further stations list is split, trimmed and stripped of the own station and of
 * repeats. The shown desk name falls back to the host name, cut to 64 characters, and keep days
 * outside 1 to 3650 return to the default.
 */
#include "office/OfficeSettings.h"

#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(OfficeSettings, SavedOwnerOnlyAndReadBackAndAnUnknownRoleIsASinglePc)
{
    QTemporaryDir dir;
    // An INI file inside the temporary folder, so the test never touches the user's own settings
    // and the file goes away with the folder.
    QSettings store(dir.filePath(QStringLiteral("DuvCid.conf")), QSettings::IniFormat);
    OfficeSettings s;
    s.role = OfficeSettings::Role::Desk;
    s.broker.host = QStringLiteral("broker.escritorio.lan");
    s.broker.port = 8883;
    s.broker.protocol = MqttSettings::Protocol::V5;
    s.broker.username = QStringLiteral("mesa1");
    // Quote-free but with an at-sign, spaces and an accented letter, so the password must survive
    // INI escaping on the way back.
    s.broker.password = QStringLiteral("s3nh@ com espaço");
    s.broker.caFile = QStringLiteral("/etc/duvcid/ca.pem");
    s.stationName = QStringLiteral("Loja Centro");
    s.deskLines = QStringLiteral("1-4,9");
    s.deskName = QStringLiteral("Ana");
    s.callbackKeepDays = 30;
    ASSERT_TRUE(s.save(store));
    // Permissions are read as soon as save() returns, so the owner-only mode must already be on
    // the file by then.
    const QFileDevice::Permissions perms = QFile::permissions(store.fileName());
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Any group or other read or write bit fails the check.
    EXPECT_FALSE(perms
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther))
        << "the store holds the broker's password";

    const OfficeSettings back = OfficeSettings::load(store);
    EXPECT_EQ(back.role, OfficeSettings::Role::Desk);
    EXPECT_EQ(back.broker.host, s.broker.host);
    EXPECT_EQ(back.broker.port, 8883);
    EXPECT_EQ(back.broker.protocol, MqttSettings::Protocol::V5);
    EXPECT_EQ(back.broker.password, s.broker.password);
    EXPECT_EQ(back.broker.caFile, s.broker.caFile);
    EXPECT_EQ(back.stationName, s.stationName);
    EXPECT_EQ(back.deskLines, s.deskLines);
    EXPECT_EQ(back.deskName, QStringLiteral("Ana"));
    EXPECT_EQ(back.callbackKeepDays, 30);
    EXPECT_TRUE(back.isNetworked());

    QFile raw(dir.filePath(QStringLiteral("hand.conf")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // load() does not accept this role value, and 99999 is above the largest TCP port, so both
    // fall back even though a broker host is given.
    raw.write("[Rede]\nPapel=servidor\nPorta=99999\nBroker=10.0.0.5\n");
    raw.close();
    QSettings hand(raw.fileName(), QSettings::IniFormat);
    const OfficeSettings h = OfficeSettings::load(hand);
    EXPECT_EQ(h.role, OfficeSettings::Role::Alone);
    EXPECT_EQ(h.broker.port, 1883);
    EXPECT_FALSE(h.isNetworked()) << "without a role the program stays a single PC";
    // A default-constructed OfficeSettings is a single PC too.
    EXPECT_FALSE(OfficeSettings().isNetworked());
}

TEST(OfficeSettings, FurtherStationsAreReadFromHandWrittenListsWithoutRepeatsAndAnOldStoreHasNone)
{
    QTemporaryDir dir;
    // Every case follows a [Rede] block whose own station is Recepcao, so the last case checks
    // that the own name is dropped from the list.
    const struct {
        const char *line; // the [Rede] line as a person or an older release wrote it
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"OutrasEstacoes=Filial Norte\n", {"Filial Norte"}},
        {"OutrasEstacoes=Filial Norte, Deposito\n", {"Filial Norte", "Deposito"}},
        {"OutrasEstacoes=\"Filial Norte, , Deposito,\"\n", {"Filial Norte", "Deposito"}},
        // The station itself, and names whose files would be those of one before them.
        {"OutrasEstacoes=Recepcao, Filial/Norte, Filial_Norte, Filial Norte, Deposito\n",
            {"Filial/Norte", "Deposito"}},
    };
    // Numbers the files so each case reads its own store, untouched by the one before.
    int n = 0;
    for (const auto &c : cases) {
        QFile raw(dir.filePath(QStringLiteral("%1.conf").arg(++n)));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        // Unquoted, a value with commas is read by QSettings as a string list; quoted, it is one
        // string that load() must split itself, and both must give the same names.
        raw.write(QByteArray("[Rede]\nPapel=mesa\nBroker=10.0.0.5\nEstacao=Recepcao\n") + c.line);
        raw.close();
        QSettings store(raw.fileName(), QSettings::IniFormat);
        OfficeSettings s = OfficeSettings::load(store);
        EXPECT_EQ(s.moreStations, c.expected) << c.line;
        EXPECT_EQ(s.stationName, QStringLiteral("Recepcao"));

        // Saved and read back the same; none saved leaves the store as an older release wrote it.
        ASSERT_TRUE(s.save(store));
        // The key is checked for absence, not for an empty value, in the cases with no stations.
        EXPECT_EQ(store.contains(QStringLiteral("Rede/OutrasEstacoes")), !c.expected.isEmpty()) << c.line;
        // Reading through a second QSettings object checks that the saved list loads back to the
        // same names.
        QSettings again(raw.fileName(), QSettings::IniFormat);
        EXPECT_EQ(OfficeSettings::load(again).moreStations, c.expected) << c.line;
    }
}

TEST(OfficeSettings, DeskNameFallsBackToTheComputersNameAndKeepDaysOutOfRangeToTheDefault)
{
    QTemporaryDir dir;
    // Whitespace-only or missing names fall back to the host name, a quoted name is trimmed, and
    // 0, 3651 or text give the default while 1 and 3650, the range's two ends, are kept.
    const struct {
        const char *lines;
        QString shownName; // empty: the computer's name
        int keepDays;
    } cases[] = {
        {"", {}, OfficeSettings::DefaultCallbackKeepDays},
        {"NomeMesa=\"  \"\nRetornosDias=0\n", {}, OfficeSettings::DefaultCallbackKeepDays},
        {"NomeMesa=Ana\nRetornosDias=abc\n", QStringLiteral("Ana"), OfficeSettings::DefaultCallbackKeepDays},
        {"NomeMesa=\" Bia \"\nRetornosDias=3651\n", QStringLiteral("Bia"),
            OfficeSettings::DefaultCallbackKeepDays},
        {"NomeMesa=\"Ana\\tCaixa\\n\"\n", QStringLiteral("Ana Caixa"),
            OfficeSettings::DefaultCallbackKeepDays},
        {"RetornosDias=1\n", {}, 1},
        {"RetornosDias=3650\n", {}, 3650},
    };
    int n = 0;
    for (const auto &c : cases) {
        QFile raw(dir.filePath(QStringLiteral("%1.conf").arg(++n)));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(QByteArray("[Rede]\nPapel=estacao\nBroker=10.0.0.5\n") + c.lines);
        raw.close();
        QSettings store(raw.fileName(), QSettings::IniFormat);
        const OfficeSettings s = OfficeSettings::load(store);
        EXPECT_EQ(s.callbackKeepDays, c.keepDays) << c.lines;
        // An empty expected name means the host name, cut to the same 64 characters as any shown
        // name.
        const QString expected = c.shownName.isEmpty() ? QSysInfo::machineHostName().left(64) : c.shownName;
        EXPECT_EQ(s.deskDisplayName(), expected) << c.lines;
    }
    // A typed 80-character name comes back as 64, so the cut applies to typed names and not only
    // to the host name.
    OfficeSettings longName;
    longName.deskName = QString(80, u'x');
    EXPECT_EQ(longName.deskDisplayName().size(), 64) << "a request carries at most 64 characters";
}
