// The office network's faults with every part real: station and desks are duvcid processes, the
// station's device is cidsim, the broker a Mosquitto that is killed and restarted.
#include "E2eHarness.h"

#include "calllog/CallLogReader.h"
#include "mqtt/MqttClient.h"
#include "office/CallJournal.h"
#include "office/OfficeTopics.h"
#include "office/Outbox.h"
#include "support/MosquittoBroker.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

OfficeSettings officeSettings(OfficeSettings::Role role, int port)
{
    OfficeSettings office;
    office.role = role;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = port;
    office.stationName = QStringLiteral("Recepcao");
    return office;
}

QString numberOf(int i)
{
    return QStringLiteral("1133%1").arg(i, 6, 10, QLatin1Char('0'));
}

QStringList numbers(int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << numberOf(i);
    return list;
}

QStringList logged(const E2eHarness &h)
{
    QStringList out;
    for (const CallLogRecord &r : CallLogReader::parse(h.readAppFile(h.dailyLogName())))
        out << r.number;
    return out;
}

void endCleanly(QProcess &app)
{
    if (app.state() == QProcess::NotRunning)
        return;
    ::kill(app.processId(), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
}

struct OfficeFaultsE2e : ::testing::Test {
    MosquittoBroker broker;

    void SetUp() override { ASSERT_TRUE(broker.start()) << broker.errorString().toStdString(); }

    // A station against its own simulator, up and polled once (the start-up bytes sent).
    void startStation(E2eHarness &station)
    {
        if (station.simulator().state() == QProcess::NotRunning)
            ASSERT_TRUE(station.startSimulator());
        station.writePortStore(station.ttyLink());
        station.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, broker.port()));
        const qsizetype before = station.simReceived().size();
        ASSERT_TRUE(station.startApp());
        ASSERT_TRUE(E2eHarness::waitFor([&] { return station.simReceived().size() >= before + 13; }, 10000));
    }

    // Whether a client has published on topic (the broker logs every message it takes).
    bool brokerTook(const QString &topic) const
    {
        const QByteArray quoted = '\'' + topic.toUtf8() + '\'';
        for (const QByteArray &line : broker.log().split('\n'))
            if (line.contains("Received PUBLISH from ") && line.contains(quoted))
                return true;
        return false;
    }

    void startDesk(E2eHarness &desk)
    {
        desk.writeOfficeStore(officeSettings(OfficeSettings::Role::Desk, broker.port()));
        ASSERT_TRUE(desk.startApp());
    }

    // Calls from..to on the station's device, each logged by the station before the next.
    static void play(E2eHarness &station, int from, int to)
    {
        for (int i = from; i <= to; ++i) {
            station.simCommand(QStringLiteral("call 1 %1 1").arg(numberOf(i)).toLatin1());
            ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(station).contains(numberOf(i)); }, 10000))
                << i;
        }
    }

    std::unique_ptr<MqttClient> subscriber(const QString &filter, QHash<QString, QByteArray> &retained)
    {
        auto raw = std::make_unique<MqttClient>();
        MqttSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = broker.port();
        QObject::connect(raw.get(), &MqttClient::messageReceived,
            [&retained](
                const QString &topic, const QByteArray &payload, bool) { retained.insert(topic, payload); });
        raw->subscribe(filter, 1);
        EXPECT_TRUE(raw->connectToBroker(s));
        return raw;
    }
};

} // namespace

// The broker killed before its autosave, then restarted without any session: the calls a desk's
// session held and those published before the desk was back come from the station.
TEST_F(OfficeFaultsE2e, BrokerKilledAndBackWithoutSessionsTheDeskStillGetsEveryCall)
{
    E2eHarness station, desk;
    startDesk(desk);
    ASSERT_TRUE(
        E2eHarness::waitFor([&] { return broker.log().contains("Sending SUBACK to duvcid-mesa-"); }, 10000));
    startStation(station);
    play(station, 1, 3);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(desk).size() == 3; }, 10000));

    endCleanly(desk.app());
    play(station, 4, 6); // kept in the desk's session at the broker
    broker.kill();
    broker.forgetSessions();
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    play(station, 7, 9); // published by the station, back first, while no desk is subscribed
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] {
            Outbox outbox(station.appDir());
            return outbox.load() && outbox.pending().isEmpty();
        },
        30000));

    startDesk(desk);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(desk).size() >= 9; }, 20000))
        << logged(desk).join(' ').toStdString();
    QThread::msleep(500);
    EXPECT_EQ(logged(desk), numbers(1, 9));
    endCleanly(desk.app());
    endCleanly(station.app());
}

// A station whose outbox and journal are lost (a new folder) is heard again at once.
TEST_F(OfficeFaultsE2e, AStationWithALostOutboxIsHeardAtOnce)
{
    E2eHarness station, desk;
    startDesk(desk);
    startStation(station);
    play(station, 1, 3);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(desk).size() == 3; }, 10000));
    endCleanly(station.app());
    for (const QString &name : {Outbox::FileName, CallJournal::FileName})
        QFile::remove(station.appFile(name));
    startStation(station);
    play(station, 4, 6);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(desk).size() == 6; }, 10000))
        << logged(desk).join(' ').toStdString();
    EXPECT_EQ(logged(desk), numbers(1, 6));
    endCleanly(desk.app());
    endCleanly(station.app());
}

// Two stations with the same name: no disconnect war, every call of the first at the desk, and
// the second one's calls kept, not published.
TEST_F(OfficeFaultsE2e, TwoStationsOfOneNameDoNotThrowEachOtherOff)
{
    E2eHarness first, second, desk;
    startDesk(desk);
    startStation(first);
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return broker.log().contains("Sending CONNACK to duvcid-estacao-"); }, 10000));
    // The first one publishes (its status online, retained), then the second one looks and
    // stands back, saying so on the rival topic.
    const OfficeTopics topics(QString(), QStringLiteral("Recepcao"));
    ASSERT_TRUE(E2eHarness::waitFor([&] { return brokerTook(topics.status()); }, 10000));
    startStation(second);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return brokerTook(topics.rival()); }, 10000))
        << broker.log().toStdString();
    for (int i = 1; i <= 10; ++i) {
        play(first, i, i);
        play(second, 100 + i, 100 + i);
    }
    ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(desk).size() >= 10; }, 20000));
    QThread::msleep(1000);
    EXPECT_EQ(logged(desk), numbers(1, 10));
    EXPECT_FALSE(broker.log().contains("already connected, closing old connection"))
        << "a client id was shared";
    Outbox kept(second.appDir());
    ASSERT_TRUE(kept.load());
    EXPECT_EQ(kept.pending().size(), 10);
    endCleanly(desk.app());
    endCleanly(second.app());
    endCleanly(first.app());
}

// A station killed while a line is busy and started again after it went free: the broker's
// retained state is renewed, so desks do not show the line busy for ever.
TEST_F(OfficeFaultsE2e, AStationKilledWithALineBusySaysItFreeWhenItIsBack)
{
    E2eHarness station;
    startStation(station);
    QHash<QString, QByteArray> seen;
    const OfficeTopics topics(QString(), QStringLiteral("Recepcao"));
    auto raw = subscriber(topics.prefix() + QStringLiteral("/#"), seen);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return seen.value(topics.status()) == "online"; }, 10000));
    station.simCommand("busy 1");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return seen.value(topics.line(1)) == "busy"; }, 10000));

    station.app().kill(); // SIGKILL: no clean goodbye
    station.app().waitForFinished(5000);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return seen.value(topics.status()) == "offline"; }, 60000))
        << "the last will";
    station.simCommand("free 1");
    startStation(station);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return seen.value(topics.line(1)) == "free"; }, 10000));
    EXPECT_EQ(seen.value(topics.status()), "online");
    endCleanly(station.app());
}

// A client that floods the station with requests for missed calls (a thousand a second, some
// malformed, some asking for everything) costs the station's own work nothing: each call of its
// device is still logged at once.
TEST_F(OfficeFaultsE2e, AFloodOfCatchUpRequestsDoesNotHoldUpTheStationsCalls)
{
    E2eHarness station;
    startStation(station);
    play(station, 1, 50); // something to answer with
    const OfficeTopics topics(QString(), QStringLiteral("Recepcao"));
    QHash<QString, QByteArray> seen;
    auto raw = subscriber(topics.prefix() + QStringLiteral("/status"), seen);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return raw->state() == MqttClient::State::Connected; }, 10000));

    const QByteArray everything = R"({"v":2,"installation":"0","have":{}})";
    const QByteArray requests[] = {everything, "lixo", R"({"v":2,"installation":"0","have":{"a":1e300}})"};
    QElapsedTimer flood;
    flood.start();
    int sent = 0;
    qint64 slowest = 0;
    int call = 51;
    while (flood.elapsed() < 4000) {
        // A thousand a second, from a hundred made-up desks and one that asks again and again.
        for (int i = 0; i < 50; ++i, ++sent) {
            const QString desk
                = sent % 2 ? QStringLiteral("mesa-%1").arg(sent % 100) : QStringLiteral("insistente");
            raw->publish(topics.catchUpRequest(desk), requests[sent % 3], 0);
        }
        if (sent % 500 == 0) {
            QElapsedTimer took;
            took.start();
            station.simCommand(QStringLiteral("call 2 %1 1").arg(numberOf(call)).toLatin1());
            ASSERT_TRUE(E2eHarness::waitFor([&] { return logged(station).contains(numberOf(call)); }, 10000));
            slowest = qMax(slowest, took.elapsed());
            ++call;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50 - qMin<qint64>(50, flood.elapsed() % 50));
    }
    EXPECT_GE(sent, 3000);
    EXPECT_EQ(logged(station), numbers(1, call - 1));
    // The simulator writes the call at once; the station reads and logs it on its next turn.
    EXPECT_LT(slowest, 2000) << "a call waited behind the requests";
    EXPECT_EQ(station.app().state(), QProcess::Running);
    endCleanly(station.app());
}
