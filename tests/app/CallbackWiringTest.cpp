// The callback list as ProgramState builds it: the station's window and a desk each get a board
// under their own client id and name, the station's keeper applies both, and the device's calls
// mark the open callbacks of their number.
#include "OfficeNetworkFixture.h"

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackKeeper.h"

using namespace office_test;

namespace {

std::unique_ptr<ProgramState> startNamed(
    OfficeNetwork &net, const TempAppDir &dir, OfficeSettings::Role role, const QString &deskName)
{
    OfficeSettings office;
    office.role = role;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = net.broker.port();
    office.stationName = QStringLiteral("Recepcao");
    office.deskName = deskName;
    EXPECT_TRUE(office.save());
    auto program = std::make_unique<ProgramState>(dir.path(), net.clock, net.prompter, net.opener);
    program->startOffice();
    return program;
}

} // namespace

using CallbackWiring = OfficeNetwork;

TEST_F(CallbackWiring, StationAndDeskShareOneListUnderTheirNames)
{
    {
        freshSettingsStore();
        TempAppDir aloneDir;
        ProgramState alone(aloneDir.path(), clock, prompter, opener);
        EXPECT_EQ(alone.callbacks(), nullptr);
        EXPECT_EQ(alone.callbackKeeper(), nullptr);
    }
    auto station = startNamed(*this, stationDir, OfficeSettings::Role::Station, QStringLiteral("Ana"));
    auto desk = startNamed(*this, deskDir, OfficeSettings::Role::Desk, QStringLiteral("Bia"));
    ASSERT_NE(station->callbacks(), nullptr);
    ASSERT_NE(desk->callbacks(), nullptr);
    ASSERT_NE(station->callbackKeeper(), nullptr);
    EXPECT_EQ(desk->callbackKeeper(), nullptr);
    ASSERT_TRUE(waitFor([&] {
        return connected(*desk)
            && station->officeStation()->standing() == OfficeStation::Standing::Publishing;
    }));

    // A call from the device reaches the desk, which marks it.
    call(*station, 1);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 1; }));
    CallbackItem::Call marked {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:0badcafe:1"), numberOf(1),
        QStringLiteral("MARIA"), clock.now()};
    ASSERT_FALSE(desk->callbacks()->mark(marked).isEmpty());
    ASSERT_TRUE(waitFor([&] { return station->callbacks()->openCount() == 1; }))
        << "refused: " << station->callbackKeeper()->refusedTotal();
    const CallbackItem item = station->callbacks()->shownItems().first();
    EXPECT_EQ(item.askedByName, QStringLiteral("Bia"));
    EXPECT_TRUE(item.askedBy.startsWith(QStringLiteral("duvcid-mesa-")));

    // The station's own window takes it: the desk shows who has it.
    clock.set(clock.now().addSecs(1));
    station->callbacks()->take(item.id);
    ASSERT_TRUE(
        waitFor([&] { return desk->callbacks()->item(item.id)->state == CallbackItem::State::Taken; }));
    EXPECT_EQ(desk->callbacks()->item(item.id)->takerName, QStringLiteral("Ana"));
    EXPECT_TRUE(desk->callbacks()->item(item.id)->taker.startsWith(QStringLiteral("duvcid-estacao-")));

    // The number calls again through the device: every board marks the item.
    call(*station, 1);
    ASSERT_TRUE(waitFor([&] { return desk->callbacks()->item(item.id)->calledAgain.size() == 1; }));
    EXPECT_EQ(station->callbackKeeper()->refusedTotal(), 0);

    // The caller card's history: the station's own book; a desk asks the station instead.
    const QList<CallbackItem> history = station->callbacksOfNumber(numberOf(1));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().id, item.id);
    EXPECT_TRUE(desk->callbacksOfNumber(numberOf(1)).isEmpty());
}
