// The office network under the faults that used to cost a desk calls without a word, or let any
// client of the broker speak for the station: each through a real broker.
#include "OfficeNetworkFixture.h"

#include "calllog/CallLogMessages.h"
#include "office/CallerDetails.h"
#include "office/CatchUp.h"
#include "office/HomeAssistantDiscovery.h"
#include "office/OfficeMessages.h"
#include "office/StationIdentity.h"

#include <QDir>

namespace {

// Retained messages under a filter, as a new subscriber gets them.
QHash<QString, QByteArray> retainedUnder(MqttClient &raw, const QString &filter, int settleMs = 500)
{
    QHash<QString, QByteArray> seen;
    QObject::connect(&raw, &MqttClient::messageReceived,
        [&seen](const QString &topic, const QByteArray &payload, bool retained) {
            if (retained)
                seen.insert(topic, payload);
        });
    raw.subscribe(filter, 1);
    waitFor([] { return false; }, settleMs);
    QObject::disconnect(&raw, &MqttClient::messageReceived, nullptr, nullptr);
    return seen;
}

} // namespace

// The broker comes back without the desks' sessions (killed before its autosave, or without
// persistence): what the station published while a desk was not subscribed is asked back.
TEST_F(OfficeNetwork, BrokerBackWithoutSessionsDesksGetTheMissedCallsFromTheStation)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && connected(*station); }));
    for (int i = 1; i <= 10; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 10; }));

    QStringList notices;
    desk.reset(); // off for a while: its session keeps 11 to 20 at the broker
    for (int i = 11; i <= 20; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return station->officeStation()->outbox().pending().isEmpty(); }));
    broker.kill();
    broker.forgetSessions();
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    // The station is back first and publishes while no desk is subscribed.
    ASSERT_TRUE(waitFor([&] { return connected(*station); }, 30000));
    for (int i = 21; i <= 30; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return station->officeStation()->outbox().pending().isEmpty(); }, 30000));

    desk = start(deskDir, OfficeSettings::Role::Desk);
    QObject::connect(desk.get(), &ProgramState::officeNotice, [&](bool, const QString &t) { notices << t; });
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() >= 20; }, 20000)) << desk->callList.rowCount();
    waitFor([] { return false; }, 500); // a repeat would come now
    EXPECT_EQ(desk->callList.rowCount(), 20);
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), numbers(1, 30));

    // A live call after a gap shows the gap at once: the desk says so, asks, and says it is whole.
    auto raw = rawClient();
    CallMessage skipped;
    {
        // The station's next call is published by hand with the sequence after the next, as a
        // broker that lost one message would deliver.
        const OfficeStation &s = *station->officeStation();
        skipped.station = QStringLiteral("Recepcao");
        skipped.installation = s.installation();
        skipped.series = s.series();
    }
    call(*station, 31); // listed and journaled at the station, and published
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 21; }));
    skipped.sequence = 32 + 1; // 32 is missing at the desk
    skipped.eventId = CallMessage::makeEventId(skipped.station, skipped.series, skipped.sequence);
    skipped.call.record = {"R", "2", "", "", numberOf(99), "05-Dez", "14:07", "--:--:--", "-"};
    skipped.call.when = clock.now();
    raw->publish(desk->officeDesk()->topics().calls(), skipped.encode(), 1);
    ASSERT_TRUE(waitFor([&] { return notices.contains(OfficeMessages::DeskMissingCalls.arg("Recepcao")); }));
    // The station never had 32: the desk gives it up and says it is whole again, without waiting for ever.
    ASSERT_TRUE(
        waitFor([&] { return notices.contains(OfficeMessages::DeskCallsComplete.arg("Recepcao")); }, 15000))
        << notices.join('\n').toStdString();
    EXPECT_FALSE(desk->officeDesk()->missingCalls());
}

// Item 1 at size: 500 calls over two days, the broker killed twice and back without any session,
// one desk off for the first 300 calls.
TEST_F(OfficeNetwork, FiveHundredCallsWithTheBrokerKilledTwiceReachEveryDeskOnceInOrderOnTheirDays)
{
    TempAppDir lateDeskDir;
    {
        auto first = start(lateDeskDir, OfficeSettings::Role::Desk); // its session exists, then it is off
        ASSERT_TRUE(waitFor([&] { return connected(*first); }));
    }
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && connected(*station); }));
    std::unique_ptr<ProgramState> lateDesk;
    const QDateTime dayOne = clock.now();
    for (int i = 1; i <= 500; ++i) {
        if (i == 251)
            clock.set(dayOne.addDays(1)); // the second half on the next day
        if (i == 120 || i == 380) {
            broker.kill();
            broker.forgetSessions();
            ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        }
        if (i == 301)
            lateDesk = start(lateDeskDir, OfficeSettings::Role::Desk);
        call(*station, i);
        if (i % 25 == 0)
            waitFor([] { return false; }, 50);
    }
    for (ProgramState *d : {desk.get(), lateDesk.get()})
        ASSERT_TRUE(waitFor([&] { return d->callList.rowCount() >= 500; }, 90000)) << d->callList.rowCount();
    waitFor([] { return false; }, 1000);
    for (const TempAppDir *dir : {&deskDir, &lateDeskDir}) {
        for (const auto &[file, from, to] :
            {std::tuple {"log1205.idc", 1, 250}, std::tuple {"log1206.idc", 251, 500}}) {
            const QStringList logged = loggedNumbers(dir->read(file));
            EXPECT_EQ(logged, numbers(from, to)) << file << ": " << logged.join(' ').toStdString();
        }
    }
    EXPECT_EQ(desk->callList.rowCount(), 500);
    EXPECT_EQ(lateDesk->callList.rowCount(), 500);
}

// A station whose outbox is gone (a new folder, a restored backup) starts a new series: its new
// calls are not taken for repeats of ids a desk remembers.
TEST_F(OfficeNetwork, AStationThatLostItsOutboxIsStillHeard)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && connected(*station); }));
    for (int i = 1; i <= 3; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 3; }));
    station.reset();
    for (const QString &file : {Outbox::FileName, CallJournal::FileName})
        QFile::remove(stationDir.file(file));
    station = start(stationDir, OfficeSettings::Role::Station);
    for (int i = 4; i <= 6; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 6; }));
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), numbers(1, 6));
}

// Two stations of one name: distinct client ids (no disconnect war), the newer one publishes
// nothing, both say so, and the desk shows every call of the first.
TEST_F(OfficeNetwork, ASecondStationOfTheSameNameStandsBackAndBothSayWhy)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    auto first = start(stationDir, OfficeSettings::Role::Station, {}, QStringLiteral("aaaaaaaaaaaaaaaa"));
    ASSERT_TRUE(
        waitFor([&] { return first->officeStation()->standing() == OfficeStation::Standing::Publishing; }));
    QStringList firstNotices, secondNotices;
    QObject::connect(
        first.get(), &ProgramState::officeNotice, [&](bool, const QString &t) { firstNotices << t; });
    int firstDrops = 0;
    QObject::connect(first.get(), &ProgramState::officeStateChanged,
        [&](int state, const QString &) { firstDrops += state == int(MqttClient::State::Disconnected); });

    TempAppDir secondDir;
    auto second = start(secondDir, OfficeSettings::Role::Station, {}, QStringLiteral("bbbbbbbbbbbbbbbb"));
    QObject::connect(
        second.get(), &ProgramState::officeNotice, [&](bool, const QString &t) { secondNotices << t; });
    ASSERT_TRUE(
        waitFor([&] { return second->officeStation()->standing() == OfficeStation::Standing::Refused; }));
    ASSERT_TRUE(waitFor([&] { return !firstNotices.isEmpty(); }));
    EXPECT_EQ(firstNotices.last(), OfficeMessages::StationRivalSeen.arg("Recepcao", "bbbbbbbbbbbbbbbb"));
    EXPECT_EQ(second->officeStation()->standing(), OfficeStation::Standing::Refused);

    for (int i = 1; i <= 10; ++i) {
        call(*first, i);
        call(*second, 100 + i);
    }
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() >= 10; }));
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), numbers(1, 10));
    EXPECT_EQ(firstDrops, 0);
    EXPECT_EQ(second->officeStation()->outbox().pending().size(), 10) << "kept, not published";

    // The first one goes away: the second takes over and its calls reach the desk.
    first.reset();
    ASSERT_TRUE(
        waitFor([&] { return second->officeStation()->standing() == OfficeStation::Standing::Publishing; }));
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 20; }, 15000)) << desk->callList.rowCount();
    EXPECT_EQ(desk->officeDesk()->followedInstallation(), "bbbbbbbbbbbbbbbb");
}

// A call under the station's name from any other installation, or in the old format once the
// station speaks the new one, is counted and never listed; its id blocks nothing.
TEST_F(OfficeNetwork, CallsFromAnotherInstallationAreCountedNeverListed)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*desk) && connected(*station); }));
    call(*station, 1);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 1; }));
    const OfficeStation &real = *station->officeStation();

    auto raw = rawClient();
    const QString topic = desk->officeDesk()->topics().calls();
    CallMessage forged;
    forged.station = QStringLiteral("Recepcao");
    forged.installation = QStringLiteral("ffffffffffffffff");
    forged.call.record = {"R", "1", "", "", numberOf(66), "05-Dez", "14:07", "--:--:--", "PAGUE O BOLETO"};
    forged.call.when = clock.now();
    // Future ids of the real series under another installation: would have blocked the real calls.
    forged.series = real.series();
    for (quint64 s = 2; s <= 4; ++s) {
        forged.sequence = s;
        forged.eventId = CallMessage::makeEventId(forged.station, forged.series, s);
        raw->publish(topic, forged.encode(), 1);
    }
    CallMessage legacy = forged;
    legacy.series.clear();
    legacy.installation.clear();
    legacy.eventId = CallMessage::makeEventId(legacy.station, 7);
    raw->publish(topic, legacy.encode(), 1);
    // An identity of another installation while the station is online is not followed.
    raw->publish(desk->officeDesk()->topics().identity(),
        StationIdentity {"Recepcao", "ffffffffffffffff", "abcd", clock.now()}.encode(), 1, false);
    ASSERT_TRUE(waitFor([&] { return desk->officeDesk()->foreignCount() == 5; }))
        << desk->officeDesk()->foreignCount();

    for (int i = 2; i <= 4; ++i)
        call(*station, i);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 4; }));
    waitFor([] { return false; }, 300);
    EXPECT_EQ(loggedNumbers(deskDir.read("log1205.idc")), numbers(1, 4));
    EXPECT_EQ(desk->officeDesk()->followedInstallation(), real.installation());
}

// Under the ACL an office should use, a desk's credentials cannot make a call appear anywhere,
// while its own request for missed calls still works.
TEST(OfficeAcl, ADesksCredentialsCannotPublishACall)
{
    freshSettingsStore();
    MosquittoBroker broker;
    broker.addUser("estacao", "senha-estacao");
    broker.addUser("mesa", "senha-mesa");
    broker.addAcl("user estacao");
    broker.addAcl("topic readwrite duvcid/#");
    broker.addAcl("topic readwrite homeassistant/#");
    broker.addAcl("user mesa");
    broker.addAcl("topic read duvcid/#");
    broker.addAcl("pattern write duvcid/+/catchup/%c/request");
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    NoOpener opener;
    TempAppDir stationDir, desk1Dir, desk2Dir;
    auto startAs = [&](const TempAppDir &dir, OfficeSettings::Role role, const QString &user,
                       const QString &password) {
        OfficeSettings office;
        office.role = role;
        office.broker.host = QStringLiteral("127.0.0.1");
        office.broker.port = broker.port();
        office.broker.username = user;
        office.broker.password = password;
        office.stationName = QStringLiteral("Recepcao");
        EXPECT_TRUE(office.save());
        auto program = std::make_unique<ProgramState>(dir.path(), clock, prompter, opener);
        program->startOffice();
        return program;
    };
    auto desk1 = startAs(desk1Dir, OfficeSettings::Role::Desk, "mesa", "senha-mesa");
    auto station = startAs(stationDir, OfficeSettings::Role::Station, "estacao", "senha-estacao");
    ASSERT_TRUE(waitFor([&] {
        return station->officeStation()->standing() == OfficeStation::Standing::Publishing
            && desk1->officeDesk()->client().state() == MqttClient::State::Connected;
    }));
    for (int i = 1; i <= 3; ++i)
        station->device.receive(QStringLiteral("A23%1E").arg(numberOf(i)).toLatin1());
    ASSERT_TRUE(waitFor([&] { return desk1->callList.rowCount() == 3; }));

    // Another desk, off until now, gets the three through its own request under the ACL.
    auto desk2 = startAs(desk2Dir, OfficeSettings::Role::Desk, "mesa", "senha-mesa");
    ASSERT_TRUE(waitFor([&] { return desk2->callList.rowCount() == 3; }, 15000))
        << desk2->callList.rowCount();

    // desk2's credentials publish a call, an identity and a busy line: the broker drops them.
    auto raw = std::make_unique<MqttClient>();
    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = broker.port();
    settings.username = QStringLiteral("mesa");
    settings.password = QStringLiteral("senha-mesa");
    ASSERT_TRUE(raw->connectToBroker(settings));
    ASSERT_TRUE(waitFor([&] { return raw->state() == MqttClient::State::Connected; }));
    const OfficeTopics &topics = desk1->officeDesk()->topics();
    CallMessage forged;
    forged.station = QStringLiteral("Recepcao");
    forged.installation = station->officeStation()->installation();
    forged.series = station->officeStation()->series();
    forged.sequence = 4;
    forged.eventId = CallMessage::makeEventId(forged.station, forged.series, 4);
    forged.call.record = {"R", "1", "", "", numberOf(66), "05-Dez", "14:07", "--:--:--", "PAGUE O BOLETO"};
    forged.call.when = clock.now();
    raw->publish(topics.calls(), forged.encode(), 1);
    raw->publish(topics.line(7), "busy", 1, true);
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(desk1->callList.rowCount(), 3);
    EXPECT_EQ(desk2->callList.rowCount(), 3);
    EXPECT_FALSE(desk1->device.linePanel().isShown(7));
    // The real fourth call still comes: the forged id blocked nothing.
    station->device.receive(QStringLiteral("A23%1E").arg(numberOf(4)).toLatin1());
    ASSERT_TRUE(waitFor([&] { return desk1->callList.rowCount() == 4 && desk2->callList.rowCount() == 4; }));
    EXPECT_EQ(desk1->callList.text(0, CallListModel::Telefone), numberOf(4));
}

// A desk that was off overnight puts yesterday's calls into yesterday's log, in time order, and
// marks in the list a call that is more than a day old.
TEST_F(OfficeNetwork, CallsThatArriveLateGoIntoTheLogOfTheirOwnDayInTimeOrder)
{
    {
        auto first = start(deskDir, OfficeSettings::Role::Desk);
        ASSERT_TRUE(waitFor([&] { return connected(*first); }));
    }
    // The desk had logged a call of 19:00 of that day before it went off.
    const QByteArray evening
        = CallLogRecord {"R", "9", "", "", "999", "13-Dez", "19:00", "--:--:--", "-"}.toLine();
    deskDir.write("log1213.idc", evening);
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return connected(*station); }));
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(18, 0)));
    call(*station, 1);
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
    call(*station, 2);
    clock.set(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    call(*station, 3);
    ASSERT_TRUE(waitFor([&] { return station->officeStation()->outbox().pending().isEmpty(); }));
    // Next morning, past a day after the first call.
    clock.set(QDateTime(QDate(2026, 12, 14), QTime(18, 40)));

    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 3; }));
    EXPECT_EQ(loggedNumbers(deskDir.read("log1213.idc")), (QStringList {numberOf(1), numberOf(2), "999"}));
    EXPECT_EQ(loggedNumbers(deskDir.read("log1214.idc")), (QStringList {numberOf(3)}));
    // Newest at the top: the call of 09:00 today is not late; those of yesterday are.
    EXPECT_EQ(desk->callList.text(0, CallListModel::Label), CallLogMessages::LiveLabel);
    EXPECT_EQ(desk->callList.text(1, CallListModel::Label), CallLogMessages::LateLabel);
    EXPECT_EQ(desk->callList.text(2, CallListModel::Label), CallLogMessages::LateLabel);
}

// Lines end with the station: away, they are unknown at the desk; at each start the station
// says every line's state, so a "busy" left by a killed run or put by another client goes.
TEST_F(OfficeNetwork, LineStatesAreUnknownWhileTheStationIsAwayAndRenewedAtItsStart)
{
    auto desk = start(deskDir, OfficeSettings::Role::Desk);
    QList<bool> unknown;
    QObject::connect(desk.get(), &ProgramState::officeLinesUnknown, [&](bool u) { unknown << u; });
    auto raw = rawClient();
    const OfficeTopics &topics = desk->officeDesk()->topics();
    // A "busy" retained by a station killed while the line was busy, and one put by any client.
    raw->publish(topics.line(1), "busy", 1, true);
    raw->publish(topics.line(2), "busy", 1, true);
    raw->publish(topics.status(), "offline", 1, true);
    ASSERT_TRUE(waitFor([&] { return !unknown.isEmpty() && unknown.last(); }));

    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(waitFor([&] { return !unknown.last(); }));
    ASSERT_TRUE(waitFor(
        [&] { return !desk->device.linePanel().isShown(1) && !desk->device.linePanel().isShown(2); }));
    const auto retained = retainedUnder(*raw, topics.prefix() + QStringLiteral("/lines/+"));
    EXPECT_EQ(retained.value(topics.line(1)), "free");
    EXPECT_EQ(retained.value(topics.line(2)), "free");

    // A last will that is not the running station's own is answered: it is online.
    raw->publish(topics.status(), "offline", 1, true);
    ASSERT_TRUE(waitFor([&] { return unknown.size() >= 4 && !unknown.last(); })) << unknown.size();
}

// Discovery follows the line count: the entities of lines no longer monitored are removed.
TEST_F(OfficeNetwork, DiscoveryRemovesTheEntitiesOfLinesNoLongerMonitored)
{
    OfficeSettings office;
    office.role = OfficeSettings::Role::Station;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = broker.port();
    office.stationName = QStringLiteral("Recepcao");
    office.installation = QStringLiteral("abcdef0123456789");
    const OfficeTopics topics(office.prefix, office.stationName);
    {
        OfficeStation four(stationDir.path(), office, {1, 2, 3, 4}, "0.1");
        four.start();
        ASSERT_TRUE(waitFor([&] { return four.standing() == OfficeStation::Standing::Publishing; }));
        waitFor([] { return false; }, 300);
        four.stop();
    }
    auto raw = rawClient();
    EXPECT_EQ(retainedUnder(*raw, QStringLiteral("homeassistant/binary_sensor/+/+/config")).size(), 4);
    {
        OfficeStation two(stationDir.path(), office, {1, 2}, "0.1");
        two.start();
        ASSERT_TRUE(waitFor([&] { return two.standing() == OfficeStation::Standing::Publishing; }));
        waitFor([] { return false; }, 300);
        two.stop();
    }
    auto again = rawClient();
    const auto left = retainedUnder(*again, QStringLiteral("homeassistant/binary_sensor/+/+/config"));
    EXPECT_EQ(left.size(), 2);
    EXPECT_TRUE(left.contains(topics.lineDiscovery(2)));
    EXPECT_FALSE(left.contains(topics.lineDiscovery(3)));
}

// Requests for missed calls that are malformed, ask for everything or come in a flood are
// answered within limits, and never stop the station's own work.
TEST_F(OfficeNetwork, CatchUpRequestsAreAnsweredWithinLimits)
{
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(
        waitFor([&] { return station->officeStation()->standing() == OfficeStation::Standing::Publishing; }));
    for (int i = 1; i <= 30; ++i)
        call(*station, i);
    const OfficeStation &s = *station->officeStation();
    const OfficeTopics &topics = s.topics();
    auto raw = rawClient();
    int batches = 0, calls = 0;
    QObject::connect(
        raw.get(), &MqttClient::messageReceived, [&](const QString &, const QByteArray &payload, bool) {
            if (const auto answer = CatchUpAnswer::decode(payload)) {
                ++batches;
                calls += answer->calls.size();
            }
        });
    raw->subscribe(topics.catchUpAnswer(QStringLiteral("intruso")), 1);
    waitFor([] { return false; }, 300);
    const CatchUpRequest everything {s.installation(), {}};
    const QByteArray bad[] = {"", "lixo", R"({"v":2,"installation":"0","have":{"aa":1e300}})"};
    for (const QByteArray &payload : bad)
        raw->publish(topics.catchUpRequest(QStringLiteral("intruso")), payload, 1);
    // A flood from one desk: one answer a second.
    for (int i = 0; i < 1000; ++i)
        raw->publish(topics.catchUpRequest(QStringLiteral("intruso")), everything.encode(), 0);
    ASSERT_TRUE(waitFor([&] { return s.refusedRequests() >= 900; }, 20000)) << s.refusedRequests();
    ASSERT_TRUE(waitFor([&] { return calls >= 30; }));
    waitFor([] { return false; }, 300);
    EXPECT_LE(calls, 60) << "at most a second answer after a second";
    EXPECT_EQ(calls % 30, 0);
    // The device's calls went on meanwhile.
    call(*station, 31);
    EXPECT_EQ(loggedNumbers(stationDir.read("log1205.idc")), numbers(1, 31));
}

// What the browser desk asks the station: its last N calls on opening, and a caller's notes and
// last calls on a click; both within limits, both refused when malformed.
TEST_F(OfficeNetwork, LastCallsAndCallerDetailsAreAnsweredWithinLimits)
{
    PhoneRecord maria = contact("MARIA", numberOf(1));
    maria[PhoneRecord::Obs] = QStringLiteral("Cliente antiga\r\nPaga à vista");
    stationDir.write("phone.dat", phoneDat({maria}));
    auto station = start(stationDir, OfficeSettings::Role::Station);
    ASSERT_TRUE(
        waitFor([&] { return station->officeStation()->standing() == OfficeStation::Standing::Publishing; }));
    for (int i = 1; i <= 30; ++i)
        call(*station, i);
    call(*station, 1);
    const OfficeStation &s = *station->officeStation();
    const OfficeTopics &topics = s.topics();
    const QString page = QStringLiteral("duvcid-navegador-0a1b2c3d4e");
    auto raw = rawClient();
    QList<CatchUpAnswer> lastCalls;
    QList<CallerDetailsAnswer> details;
    QObject::connect(
        raw.get(), &MqttClient::messageReceived, [&](const QString &topic, const QByteArray &payload, bool) {
            if (topic == topics.catchUpAnswer(page)) {
                if (const auto answer = CatchUpAnswer::decode(payload))
                    lastCalls.append(*answer);
            } else if (const auto answer = CallerDetailsAnswer::decode(payload)) {
                details.append(*answer);
            }
        });
    raw->subscribe(topics.catchUpAnswer(page), 1);
    raw->subscribe(topics.detailsAnswer(page), 1);
    waitFor([] { return false; }, 300);

    raw->publish(topics.catchUpRequest(page), CatchUpRequest {s.installation(), {}, 10}.encode(), 1);
    ASSERT_TRUE(waitFor([&] { return !lastCalls.isEmpty(); }));
    QStringList numbersSent;
    for (const QByteArray &payload : lastCalls.first().calls)
        numbersSent << CallMessageDecode::decode(payload).message.call.record.number;
    EXPECT_EQ(numbersSent, numbers(22, 30) << numberOf(1)) << "the last 10, oldest first";
    EXPECT_FALSE(lastCalls.first().more);

    const int refusedBefore = s.refusedRequests();
    const CallerDetailsRequest ask {s.installation(), numberOf(1)};
    raw->publish(topics.detailsRequest(page), ask.encode(), 1);
    // Too soon after the first, and malformed: dropped, counted.
    raw->publish(topics.detailsRequest(page), ask.encode(), 1);
    raw->publish(topics.detailsRequest(page), R"({"v":2,"installation":"0","number":"1\"2"})", 1);
    ASSERT_TRUE(waitFor([&] { return !details.isEmpty() && s.refusedRequests() >= refusedBefore + 2; }))
        << s.refusedRequests();
    waitFor([] { return false; }, 300);
    ASSERT_EQ(details.size(), 1);
    EXPECT_EQ(details.first().name, "MARIA");
    EXPECT_EQ(details.first().notes, QStringLiteral("Cliente antiga\nPaga à vista"));
    ASSERT_EQ(details.first().calls.size(), 2);
    EXPECT_EQ(CallMessageDecode::decode(details.first().calls[0]).message.sequence, 31u) << "newest first";
    EXPECT_EQ(CallMessageDecode::decode(details.first().calls[1]).message.sequence, 1u);

    // A number in no record: no name, no notes, its calls alone.
    waitFor([] { return false; }, OfficeStation::DetailsIntervalMs);
    raw->publish(
        topics.detailsRequest(page), CallerDetailsRequest {s.installation(), numberOf(7)}.encode(), 1);
    ASSERT_TRUE(waitFor([&] { return details.size() == 2; }));
    EXPECT_EQ(details.last().name, "");
    EXPECT_EQ(details.last().notes, "");
    EXPECT_EQ(details.last().calls.size(), 1);
}
