// A station and desks as ProgramState builds them, in one process, through a real local broker.
#include "OfficeNetworkFixture.h"

TEST_F(OfficeNetwork, AloneWithoutBrokerHostChangesNothing)
{
    OfficeSettings office;
    office.role = OfficeSettings::Role::Desk; // a desk without a host is a single PC
    ASSERT_TRUE(office.save());
    ProgramState program(stationDir.path(), clock, prompter, opener);
    EXPECT_EQ(program.officeRole(), OfficeSettings::Role::Alone);
    EXPECT_EQ(program.officeDesk(), nullptr);
    EXPECT_EQ(program.officeStation(), nullptr);
}

TEST_F(OfficeNetwork, StationCallAndLineStatesReachTheDeskBadMessagesAreDropped)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    EXPECT_EQ(desk->openPort(), PortSetup::Serial1Outcome::LeftClosed);
    EXPECT_FALSE(desk->serial.isOpen());
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && connected(*station); }));

    call(*station, 1);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 1; }));
    // The name is the station's lookup: the desk's own phone book is empty.
    EXPECT_EQ(desk->callList.text(0, CallListModel::Nome), u"MARIA");
    EXPECT_EQ(deskDir.read("log1205.idc"), stationDir.read("log1205.idc"));
    EXPECT_FALSE(deskDir.read("log1205.idc").isEmpty());

    station->device.showLineState(3, true);
    ASSERT_TRUE(waitFor([&] { return desk->device.linePanel().isShown(3); }));

    // Anything else on the station's topics: counted, never a call nor a line.
    int dropped = 0;
    QObject::connect(desk.get(), &ProgramState::officeMessageDropped,
        [&](int count, const QString &) { dropped = count; });
    MqttClient raw;
    MqttSettings rawSettings;
    rawSettings.host = QStringLiteral("127.0.0.1");
    rawSettings.port = broker.port();
    ASSERT_TRUE(raw.connectToBroker(rawSettings));
    ASSERT_TRUE(waitFor([&] { return raw.state() == MqttClient::State::Connected; }));
    const OfficeTopics &topics = desk->officeDesk()->topics();
    const QList<QByteArray> bad {
        "not json", "[1,2]", R"({"v":1,"event_id":"x:1"})", QByteArray(70 * 1024, '{')};
    for (const QByteArray &payload : bad)
        raw.publish(topics.calls(), payload, 1);
    raw.publish(topics.prefix() + QStringLiteral("/lines/99"), "busy", 1, true);
    raw.publish(topics.prefix() + QStringLiteral("/lines/abc"), "busy", 1, true);
    raw.publish(topics.line(5), "maybe", 1, true);
    ASSERT_TRUE(waitFor([&] { return dropped == 7; })) << dropped;
    EXPECT_EQ(desk->callList.rowCount(), 1);
    for (int line = 1; line <= LinePanelState::LineCount; ++line)
        EXPECT_EQ(desk->device.linePanel().isShown(line), line == 3) << line;

    // A station that closes says so on its retained status.
    QByteArray status;
    QObject::connect(
        &raw, &MqttClient::messageReceived, [&](const QString &topic, const QByteArray &payload, bool) {
            if (topic == topics.status())
                status = payload;
        });
    raw.subscribe(topics.status(), 1);
    ASSERT_TRUE(waitFor([&] { return status == "online"; }));
    station.reset();
    ASSERT_TRUE(waitFor([&] { return status == "offline"; }));
    raw.disconnectFromBroker();
}

TEST_F(OfficeNetwork, DeskDownDuringHundredCallsGetsThemAllInOrderOnce)
{
    {
        // The first start leaves a session at the broker that keeps the calls for the desk.
        auto desk = start(deskDir, OfficeSettings::Role::Desk);
        ASSERT_TRUE(waitFor([&] { return connected(*desk); }));
    }
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*station); }));
    for (int i = 1; i <= 100; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return station->officeStation()->outbox().pending().isEmpty(); }));

    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() >= 100; }));
    waitFor([] { return false; }, 300); // a repeat would come now
    EXPECT_EQ(desk->callList.rowCount(), 100);
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), numbers(1, 100));
}

TEST_F(OfficeNetwork, BrokerDownAndStationRestartLoseNoCallAndRepeatNone)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && connected(*station); }));
    for (int i = 1; i <= 20; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 20; }));

    broker.stop();
    ASSERT_TRUE(waitFor([&] { return !connected(*station); }));
    for (int i = 21; i <= 40; ++i)
        call(*station, i);
    // Listed and logged on the station while the broker is away.
    EXPECT_EQ(station->callList.rowCount(), 40);
    EXPECT_EQ(station->officeStation()->outbox().pending().size(), 20);

    // The station restarts before the broker is back; its outbox carries the calls over.
    station.reset();
    station = start(stationDir, OfficeSettings::Role::Station);
    EXPECT_EQ(station->officeStation()->outbox().pending().size(), 20);
    for (int i = 41; i <= 60; ++i)
        call(*station, i);

    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() >= 60; }, 30000)) << desk->callList.rowCount();
    ASSERT_TRUE(waitFor([&] { return station->officeStation()->outbox().pending().isEmpty(); }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(desk->callList.rowCount(), 60);
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), numbers(1, 60));
    EXPECT_EQ(loggedNumbers(stationDir.read("log1205.idc")), numbers(1, 60));
}

// The full-size outage: 500 calls with the broker away in the middle, once for 10 s while the
// station keeps running and once while the station restarts. Each desk's session keeps at most
// ~350 calls here, under the broker's default queue of 1000 per client (docs/mqtt.md).
TEST_F(OfficeNetwork, FiveHundredCallsThroughAnOutageReachBothDesksOnceInOrder)
{
    constexpr int Calls = 500;
    constexpr int Down = 150; // the broker stops after this call
    constexpr int Up = 350; // and is back after this one
    struct Case {
        const char *what;
        int outageMs; // how long the calls while it is away take
        bool restartStation; // half-way through the outage
    };
    const Case cases[] = {
        {"broker down for 10 s", 10000, false},
        {"station restarted while the broker is down", 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempAppDir station1Dir;
        TempAppDir desk1Dir;
        TempAppDir desk2Dir;
        station1Dir.write("phone.dat", phoneDat({contact("MARIA", numberOf(1))}));
        auto desk1 = start(desk1Dir, OfficeSettings::Role::Desk);
        auto desk2 = start(desk2Dir, OfficeSettings::Role::Desk);
        auto station = start(station1Dir, OfficeSettings::Role::Station);
        ASSERT_TRUE(waitFor([&] { return connected(*desk1) && connected(*desk2) && connected(*station); }));

        for (int i = 1; i <= Down; ++i)
            call(*station, i);
        broker.stop();
        ASSERT_TRUE(waitFor([&] { return !connected(*station); }));
        const int during = Up - Down;
        for (int i = Down + 1; i <= Up; ++i) {
            call(*station, i);
            if (c.restartStation && i == Down + during / 2) {
                station.reset();
                station = start(station1Dir, OfficeSettings::Role::Station);
            }
            waitFor([] { return false; }, c.outageMs / during);
        }
        // Listed and logged on the station all along.
        EXPECT_EQ(loggedNumbers(station1Dir.read("log1205.idc")), numbers(1, Up));
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        // The rest come while the copies find the broker again.
        for (int i = Up + 1; i <= Calls; ++i)
            call(*station, i);

        for (ProgramState *desk : {desk1.get(), desk2.get()})
            ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() >= Calls; }, 60000))
                << desk->callList.rowCount();
        ASSERT_TRUE(waitFor([&] { return station->officeStation()->outbox().pending().isEmpty(); }));
        waitFor([] { return false; }, 500); // a repeat would come now
        for (const TempAppDir *dir : {&desk1Dir, &desk2Dir})
            EXPECT_EQ(loggedNumbers(dir->read("log1205.idc")), numbers(1, Calls));
        EXPECT_EQ(desk1->callList.rowCount(), Calls);
        EXPECT_EQ(desk2->callList.rowCount(), Calls);
        EXPECT_EQ(loggedNumbers(station1Dir.read("log1205.idc")), numbers(1, Calls));
    }
}

TEST_F(OfficeNetwork, DeskLinesLimitTheCallerCard)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk, QStringLiteral("5-9"));
    desk->alerts.openCardEachCall = true;
    QStringList cards;
    QObject::connect(desk.get(), &ProgramState::callerCardRequested, [&](const QString &n) { cards << n; });
    CallEvent onLine2;
    onLine2.record.direction = QStringLiteral("R");
    onLine2.record.line = QStringLiteral("2");
    onLine2.record.number = numberOf(2);
    CallEvent onLine7 = onLine2;
    onLine7.record.line = QStringLiteral("7");
    onLine7.record.number = numberOf(7);
    Q_EMIT desk->officeDesk()->callReceived(onLine2);
    Q_EMIT desk->officeDesk()->callReceived(onLine7);
    EXPECT_EQ(desk->callList.rowCount(), 2); // every call is listed
    EXPECT_EQ(cards, QStringList {numberOf(7)});
}

TEST_F(OfficeNetwork, ACallDeliveredTwiceIsShownOnceAlsoAfterTheDeskRestarts)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    MqttClient raw;
    MqttSettings rawSettings;
    rawSettings.host = QStringLiteral("127.0.0.1");
    rawSettings.port = broker.port();
    ASSERT_TRUE(raw.connectToBroker(rawSettings));
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && raw.state() == MqttClient::State::Connected; }));

    CallMessage message;
    message.station = QStringLiteral("Recepcao");
    message.eventId = CallMessage::makeEventId(message.station, 7);
    message.call.record = {QStringLiteral("R"), QStringLiteral("2"), {}, {}, numberOf(7),
        QStringLiteral("05-Dez"), QStringLiteral("14:07"), QStringLiteral("--:--:--"), QStringLiteral("ANA")};
    message.call.when = clock.now();
    const QString topic = desk->officeDesk()->topics().calls();
    raw.publish(topic, message.encode(), 1);
    raw.publish(topic, message.encode(), 1);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 1; }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(desk->callList.rowCount(), 1);

    desk.reset();
    desk = start(deskDir, OfficeSettings::Role::Desk);
    ASSERT_TRUE(waitFor([&] { return connected(*desk); }));
    raw.publish(topic, message.encode(), 1);
    message.eventId = CallMessage::makeEventId(message.station, 8);
    raw.publish(topic, message.encode(), 1);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() >= 1; }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(desk->callList.rowCount(), 1) << "only the new id";
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), (QStringList {numberOf(7), numberOf(7)}));
    raw.disconnectFromBroker();
}
