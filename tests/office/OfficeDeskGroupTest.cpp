// What a desk that follows several stations passes on from each: every station's calls and
// notices, but line states and the connection of its own station alone.
#include "office/OfficeDeskGroup.h"

#include <gtest/gtest.h>

namespace {

// A desk for its own station plus two more stations, with no prefix set.
OfficeSettings deskSettings()
{
    OfficeSettings s;
    s.role = OfficeSettings::Role::Desk;
    s.broker.host = QStringLiteral("127.0.0.1");
    s.stationName = QStringLiteral("Matriz");
    s.moreStations = {QStringLiteral("Filial Norte"), QStringLiteral("Deposito")};
    return s;
}

} // namespace

TEST(OfficeDeskGroup, FollowsEachStationUnderItsOwnPrefixAndClientId)
{
    OfficeSettings settings = deskSettings();
    settings.prefix = QStringLiteral("escritorio/matriz");
    OfficeDeskGroup group(QString(), settings);
    ASSERT_EQ(group.desks().size(), 3u);
    // The first desk keeps the configured prefix, while each added station gets a prefix built
    // from its own name.
    EXPECT_EQ(group.first().topics().prefix(), QStringLiteral("escritorio/matriz"));
    EXPECT_EQ(group.desks()[1]->topics().prefix(), QStringLiteral("duvcid/Filial Norte"));
    EXPECT_EQ(group.desks()[2]->topics().station(), QStringLiteral("Deposito"));
    QStringList ids;
    for (const auto &desk : group.desks())
        ids << OfficeDesk::clientId(desk->topics(), QStringLiteral("/opt/duvcid"));
    ids.removeDuplicates();
    EXPECT_EQ(ids.size(), 3) << "one broker session per station";
    // stationFile leaves the name unchanged when the station is empty; otherwise it inserts a
    // hyphen and the station before the extension.
    EXPECT_EQ(
        OfficeDesk::stationFile(QStringLiteral("received.txt"), QString()), QStringLiteral("received.txt"));
    EXPECT_EQ(OfficeDesk::stationFile(QStringLiteral("seen.txt"), QStringLiteral("Filial_Norte")),
        QStringLiteral("seen-Filial_Norte.txt"));
}

TEST(OfficeDeskGroup, LinesAreTheFirstStationsAndTheNoticeStaysWhileAnyStationLacksCalls)
{
    OfficeDeskGroup group(QString(), deskSettings());
    OfficeDesk &own = group.first();
    OfficeDesk &branch = *group.desks()[1];
    OfficeDesk &store = *group.desks()[2];

    QList<int> lines;
    // Only the first desk's line states are forwarded, since line numbers belong to this office's
    // own station.
    QObject::connect(&group, &OfficeDeskGroup::lineStateChanged, [&](int line, bool) { lines << line; });
    Q_EMIT branch.lineStateChanged(2, true);
    Q_EMIT own.lineStateChanged(3, true);
    EXPECT_EQ(lines, QList<int> {3}) << "a branch's line 2 is not this office's";

    QList<int> counts;
    QObject::connect(
        &group, &OfficeDeskGroup::messageDropped, [&](int count, const QString &) { counts << count; });
    Q_EMIT own.messageDropped(1, QStringLiteral("x"));
    Q_EMIT branch.messageDropped(1, QStringLiteral("y"));
    // Each drop is forwarded with a running total over all stations: 1 after the own desk's drop,
    // 2 after the branch's.
    EXPECT_EQ(counts, (QList<int> {1, 2}));

    QList<std::pair<bool, QString>> notices;
    // Trace: the branch lacks calls, then the store. When the branch completes, the store still
    // lacks calls, so the notice stays in the missing state with the store's text. Only when the
    // store completes does a complete notice go out.
    QObject::connect(&group, &OfficeDeskGroup::completenessChanged, [&](bool missing, const QString &text) {
        notices.append({missing, text});
    });
    Q_EMIT branch.completenessChanged(true, QStringLiteral("faltam Filial"));
    Q_EMIT store.completenessChanged(true, QStringLiteral("faltam Deposito"));
    Q_EMIT branch.completenessChanged(false, QStringLiteral("Filial completa"));
    Q_EMIT store.completenessChanged(false, QStringLiteral("Deposito completa"));
    const QList<std::pair<bool, QString>> expected {{true, "faltam Filial"}, {true, "faltam Deposito"},
        {true, "faltam Deposito"}, {false, "Deposito completa"}};
    EXPECT_EQ(notices, expected);
}
