/*
 * Integration tests that drive MqttClient against a real Mosquitto broker, with a silent TCP
 * listener and a free port used for the failure cases. A Recorder connects to a client's
 * stateChanged, published and messageReceived signals and copies them into lists that the tests
 * poll with waitUntil. The parameterised MqttClientTest fixture runs the session, retain,
 * authentication, will and reconnect tests once for each protocol, 3.1.1 and 5. The
 * MqttClientFailure tests check how errors are classified and that unusable settings are refused
 * synchronously. MqttTlsTest checks connections to a broker that demands a client certificate.
 */
#include "mqtt/MqttClient.h"
#include "mqtt/MqttMessages.h"
#include "support/CidsimProcess.h"
#include "support/MosquittoBroker.h"
#include "support/SilentListener.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

const QString User = QStringLiteral("mesa");
// Distinctive, so that finding it in any text the client emits is unambiguous.
const QString Password = QStringLiteral("s3nh4-Sup3r-S3creta");

// Builds loopback settings that carry the broker's credentials. The short 100–400 ms reconnect
// bounds let the reconnect tests finish within their 5 s waits.
MqttSettings settingsFor(const MosquittoBroker &broker)
{
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.username = User;
    s.password = Password;
    s.reconnectMinMs = 100;
    s.reconnectMaxMs = 400;
    s.connectTimeoutMs = 3000;
    return s;
}

// Every text a client emitted, to check none of them carries the password.
struct Recorder {
    // Received messages are split across topics, payloads and retainedFlags, and one index refers
    // to the same message in all three lists.
    explicit Recorder(MqttClient &client)
    {
        QObject::connect(
            &client, &MqttClient::stateChanged, [this](MqttClient::State s, const QString &reason) {
                // states and texts grow together, so texts[i] is the reason that came with
                // states[i].
                states.append(s);
                texts.append(reason);
            });
        QObject::connect(&client, &MqttClient::published, [this](int mid) { acked.append(mid); });
        QObject::connect(&client, &MqttClient::messageReceived,
            [this](const QString &topic, const QByteArray &payload, bool retained) {
                topics.append(topic);
                payloads.append(payload);
                retainedFlags.append(retained);
            });
    }
    QList<MqttClient::State> states;
    QStringList texts;
    QList<int> acked;
    QStringList topics;
    QList<QByteArray> payloads;
    QList<bool> retainedFlags;
};

class MqttClientTest : public ::testing::TestWithParam<MqttSettings::Protocol>
{
protected:
    // Any ASSERT that fails here aborts the test and shows the broker's error text.
    void SetUp() override
    {
        broker.addUser(User, Password);
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    }
    // Defaults to a 5 s wait and returns false on timeout, so ASSERT_TRUE stops the test.
    bool connected(MqttClient &c, int ms = 5000)
    {
        return waitUntil([&] { return c.state() == MqttClient::State::Connected; }, ms);
    }
    // Each call returns fresh settings for the current protocol parameter, which a test then
    // changes as it needs.
    MqttSettings settings() const
    {
        MqttSettings s = settingsFor(broker);
        s.protocol = GetParam();
        return s;
    }
    MosquittoBroker broker;
};

TEST_P(MqttClientTest, PersistentSessionReceivesWhatWasPublishedWhileOff)
{
    MqttSettings deskSettings = settings();
    deskSettings.clientId = QStringLiteral("mesa-1");
    // A fixed client id with cleanSession false asks the broker to keep the desk's subscription
    // and to queue QoS 1 messages while the desk is away.
    deskSettings.cleanSession = false;
    {
        MqttClient desk;
        Recorder rec(desk);
        // The desk subscribes before it connects, so the client must keep the subscription and
        // send it once the connection is up.
        desk.subscribe(QStringLiteral("duvcid/loja/calls"), 1);
        ASSERT_TRUE(desk.connectToBroker(deskSettings));
        ASSERT_TRUE(connected(desk));
        MqttClient station;
        Recorder sent(station);
        ASSERT_TRUE(station.connectToBroker(settings()));
        ASSERT_TRUE(connected(station));
        const int mid = station.publish(QStringLiteral("duvcid/loja/calls"), "online-1", 1, false);
        ASSERT_GT(mid, 0);
        // Both the acknowledgment and the delivery are awaited, so this mid is first in acked; the
        // later comparison therefore drops element 0.
        ASSERT_TRUE(waitUntil([&] { return sent.acked.contains(mid) && rec.payloads.size() == 1; }));
        EXPECT_EQ(rec.topics.value(0), QStringLiteral("duvcid/loja/calls"));
        EXPECT_FALSE(rec.retainedFlags.value(0));
        desk.disconnectFromBroker();
        EXPECT_EQ(desk.state(), MqttClient::State::Disconnected);

        // Published while the desk is off: the broker keeps them in the desk's session.
        QList<int> mids;
        // Twenty more publishes plus the first one make the 21 acknowledgments expected, and they
        // must come back in publish order.
        for (int i = 0; i < 20; ++i)
            mids.append(
                station.publish(QStringLiteral("duvcid/loja/calls"), "offline-" + QByteArray::number(i)));
        ASSERT_TRUE(waitUntil([&] { return sent.acked.size() == 21; }));
        EXPECT_EQ(QList<int>(sent.acked.begin() + 1, sent.acked.end()), mids);
    }
    MqttClient desk;
    Recorder rec(desk);
    // The reconnecting desk does not subscribe again, so only the stored session can deliver the
    // 20 queued messages.
    ASSERT_TRUE(desk.connectToBroker(deskSettings));
    ASSERT_TRUE(waitUntil([&] { return rec.payloads.size() >= 20; }));
    QList<QByteArray> expected;
    for (int i = 0; i < 20; ++i)
        expected.append("offline-" + QByteArray::number(i));
    // Nothing more, and nothing twice.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(rec.payloads, expected);
}

TEST_P(MqttClientTest, RetainedMessageArrivesFlaggedOnSubscribe)
{
    MqttClient station;
    ASSERT_TRUE(station.connectToBroker(settings()));
    ASSERT_TRUE(connected(station));
    Recorder sent(station);
    // retain true makes the broker store this payload and hand it, flagged as retained, to later
    // subscribers.
    const int mid = station.publish(QStringLiteral("duvcid/loja/status"), "online", 1, true);
    ASSERT_TRUE(waitUntil([&] { return sent.acked.contains(mid); }));

    MqttClient desk;
    Recorder rec(desk);
    ASSERT_TRUE(desk.connectToBroker(settings()));
    ASSERT_TRUE(connected(desk));
    // The subscription is made only after the retained message is acknowledged, so the message can
    // come only from the broker's store; the # wildcard covers the status topic.
    ASSERT_TRUE(desk.subscribe(QStringLiteral("duvcid/loja/#"), 1));
    ASSERT_TRUE(waitUntil([&] { return !rec.payloads.isEmpty(); }));
    EXPECT_EQ(rec.payloads.value(0), QByteArray("online"));
    EXPECT_TRUE(rec.retainedFlags.value(0));
}

TEST_P(MqttClientTest, WrongPasswordReportsAuthenticationAndNeverTheSecret)
{
    MqttSettings s = settings();
    // The suffix keeps the distinctive prefix inside the wrong password, so the final scan still
    // detects a leak.
    s.password = Password + QStringLiteral("-errada");
    MqttClient client;
    Recorder rec(client);
    ASSERT_TRUE(client.connectToBroker(s));
    ASSERT_TRUE(waitUntil([&] { return client.failure() == MqttClient::Failure::Auth; }));
    EXPECT_EQ(client.state(), MqttClient::State::Disconnected);
    EXPECT_EQ(client.errorString(), MqttMessages::AuthRefused);
    // It keeps trying: the password may be fixed on the broker side.
    ASSERT_TRUE(waitUntil([&] { return rec.texts.count(MqttMessages::AuthRefused) >= 2; }));
    client.disconnectFromBroker();
    for (const QString &text : rec.texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("s3nh4"))) << text.toStdString();
        // Also rejects any reason that shows a user:password pair.
        EXPECT_FALSE(text.contains(User + QLatin1Char(':'))) << text.toStdString();
    }
}

TEST_P(MqttClientTest, LastWillIsPublishedOnlyWhenTheConnectionDropsUnannounced)
{
    MqttClient observer;
    Recorder seen(observer);
    observer.subscribe(QStringLiteral("duvcid/loja/status"));
    ASSERT_TRUE(observer.connectToBroker(settings()));
    ASSERT_TRUE(connected(observer));

    MqttSettings s = settings();
    s.clientId = QStringLiteral("estacao");
    s.willTopic = QStringLiteral("duvcid/loja/status");
    s.willPayload = "offline";
    {
        MqttClient station;
        ASSERT_TRUE(station.connectToBroker(s));
        ASSERT_TRUE(connected(station));
        station.disconnectFromBroker();
    }
    // Gives the broker 200 ms to publish a will, if it were going to, before the check.
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(seen.payloads.contains("offline")) << "a clean disconnect must not publish the will";
    {
        MqttClient station;
        ASSERT_TRUE(station.connectToBroker(s));
        ASSERT_TRUE(connected(station));
        // Another connection with the same id throws this one out without a DISCONNECT from it.
        MqttSettings intruder = settings();
        intruder.clientId = s.clientId;
        MqttClient other;
        ASSERT_TRUE(other.connectToBroker(intruder));
        ASSERT_TRUE(waitUntil([&] { return seen.payloads.contains("offline"); }));
        // By now the broker has already dropped the station; both clients are still closed
        // explicitly before they go out of scope.
        station.disconnectFromBroker();
        other.disconnectFromBroker();
    }
}

TEST_P(MqttClientTest, ReconnectsAfterBrokerRestartAndRenewsSubscriptions)
{
    // A persistent desk: its session (and what arrives for it) survives the broker's restart.
    MqttSettings deskSettings = settings();
    deskSettings.clientId = QStringLiteral("mesa-2");
    deskSettings.cleanSession = false;
    MqttClient desk;
    Recorder rec(desk);
    desk.subscribe(QStringLiteral("duvcid/loja/calls"));
    ASSERT_TRUE(desk.connectToBroker(deskSettings));
    ASSERT_TRUE(connected(desk));
    // A clean-session client loses its subscriptions with the broker; the client renews them.
    MqttClient cleanDesk;
    Recorder cleanRec(cleanDesk);
    cleanDesk.subscribe(QStringLiteral("duvcid/loja/lines/+"));
    ASSERT_TRUE(cleanDesk.connectToBroker(settings()));
    MqttClient station;
    Recorder sent(station);
    ASSERT_TRUE(station.connectToBroker(settings()));
    ASSERT_TRUE(connected(station));
    ASSERT_TRUE(connected(cleanDesk));

    // Stopping the broker drops every connection; the desk first leaves Connected, and its failed
    // reconnect attempts are then classified as BrokerAbsent.
    broker.stop();
    ASSERT_TRUE(waitUntil([&] { return desk.state() != MqttClient::State::Connected; }));
    ASSERT_TRUE(waitUntil([&] { return desk.failure() == MqttClient::Failure::BrokerAbsent; }));
    // The lost-connection reason fills host and then port into the message template.
    EXPECT_TRUE(
        rec.texts.contains(MqttMessages::ConnectionLost.arg(QStringLiteral("127.0.0.1")).arg(broker.port())));
    // A QoS 1 message given while the broker is down goes out after the reconnection.
    const int mid = station.publish(QStringLiteral("duvcid/loja/calls"), "depois");
    EXPECT_GT(mid, 0);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    ASSERT_TRUE(connected(desk, 5000));
    EXPECT_TRUE(waitUntil([&] { return sent.acked.contains(mid); }, 5000));
    EXPECT_TRUE(waitUntil([&] { return rec.payloads.contains("depois"); }, 5000));
    ASSERT_TRUE(connected(cleanDesk));
    // The renewed SUBSCRIBE may still be on its way: publish until one arrives.
    EXPECT_TRUE(waitUntil(
        [&] {
            // A message is published on every poll; duplicate "busy" payloads do no harm, because
            // only containment is checked.
            station.publish(QStringLiteral("duvcid/loja/lines/1"), "busy", 1, false);
            return cleanRec.payloads.contains("busy");
        },
        5000));
}

// Names the instances Mqtt311 and Mqtt5, so each test name shows its protocol.
INSTANTIATE_TEST_SUITE_P(Protocols, MqttClientTest,
    ::testing::Values(MqttSettings::Protocol::V311, MqttSettings::Protocol::V5),
    [](const auto &info) { return info.param == MqttSettings::Protocol::V5 ? "Mqtt5" : "Mqtt311"; });

TEST(MqttClientFailure, NoBrokerOnThePortReportsItAbsent)
{
    MqttClient client;
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    // Nothing listens on a free port, so the connection is refused. connectToBroker still returns
    // true because the failure arrives asynchronously.
    s.port = MosquittoBroker::freePort();
    ASSERT_TRUE(client.connectToBroker(s));
    ASSERT_TRUE(waitUntil([&] { return client.failure() == MqttClient::Failure::BrokerAbsent; }));
    EXPECT_EQ(client.errorString(), MqttMessages::BrokerAbsent.arg(s.host).arg(s.port));
}

TEST(MqttClientFailure, ListenerThatNeverAnswersTimesOutAndClosesAtOnce)
{
    // Accepts TCP connections (the kernel's backlog) but never speaks MQTT.
    const SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = silent.port();
    // The TCP handshake succeeds but no MQTT reply ever comes, so only the 300 ms connect timeout
    // can end the attempt.
    s.connectTimeoutMs = 300;
    {
        MqttClient client;
        ASSERT_TRUE(client.connectToBroker(s));
        ASSERT_TRUE(waitUntil([&] { return client.failure() == MqttClient::Failure::Timeout; }));
        EXPECT_EQ(client.errorString(), MqttMessages::ConnectTimeout.arg(s.host).arg(s.port));
        QElapsedTimer closing;
        closing.start();
        // The state must be Disconnected as soon as this call returns, and the call must take
        // under 1 s, so closing must not wait on the silent peer.
        client.disconnectFromBroker();
        EXPECT_EQ(client.state(), MqttClient::State::Disconnected);
        EXPECT_LT(closing.elapsed(), 1000);
    }
}

TEST(MqttClientFailure, UnusableSettingsAreRefusedAtOnce)
{
    struct Case {
        const char *why;
        MqttSettings settings;
        MqttClient::Failure failure;
    };
    MqttSettings noHost;
    MqttSettings badPort;
    badPort.host = QStringLiteral("127.0.0.1");
    // 70000 is beyond the 16-bit port range.
    badPort.port = 70000;
    // Each copy repairs the previous case's problem and adds the next one: a valid port with a bad
    // CA, then no CA with a persistent session. Every case therefore has exactly one fault.
    MqttSettings missingCa = badPort;
    missingCa.port = 8883;
    missingCa.caFile = QStringLiteral("/nonexistent/ca.crt");
    MqttSettings persistentWithoutId = missingCa;
    persistentWithoutId.caFile.clear();
    persistentWithoutId.cleanSession = false;
    const Case cases[] = {
        {"empty host", noHost, MqttClient::Failure::InvalidSettings},
        {"port out of range", badPort, MqttClient::Failure::InvalidSettings},
        {"CA file that does not exist", missingCa, MqttClient::Failure::Tls},
        {"persistent session needs a client id", persistentWithoutId, MqttClient::Failure::InvalidSettings},
    };
    for (const Case &c : cases) {
        MqttClient client;
        int signals_ = 0;
        QObject::connect(&client, &MqttClient::stateChanged, [&] { ++signals_; });
        // A refusal is synchronous: the call returns false with failure and errorString already
        // set. stateChanged fires exactly once, which tells listeners about the refusal.
        EXPECT_FALSE(client.connectToBroker(c.settings)) << c.why;
        EXPECT_EQ(client.failure(), c.failure) << c.why;
        EXPECT_FALSE(client.errorString().isEmpty()) << c.why;
        EXPECT_EQ(signals_, 1) << c.why;
    }
}

class MqttTlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        broker.addUser(User, Password);
        // Because the broker requires a client certificate, a connection without one must fail
        // during TLS and never reach MQTT authentication.
        broker.enableTls(/*requireClientCertificate=*/true);
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    }
    MqttSettings tlsSettings(const QString &ca) const
    {
        MqttSettings s = settingsFor(broker);
        // Moves the settings to the TLS listener's port in place of the plain port that
        // settingsFor set.
        s.port = broker.tlsPort();
        s.caFile = ca;
        return s;
    }
    MosquittoBroker broker;
};

TEST_F(MqttTlsTest, TrustedCaWithClientCertificateConnects)
{
    MqttSettings s = tlsSettings(broker.caFile());
    // The client certificate and key are issued under the same CA, so the handshake can succeed in
    // both directions.
    s.certFile = broker.clientCertFile();
    s.keyFile = broker.clientKeyFile();
    MqttClient client;
    ASSERT_TRUE(client.connectToBroker(s));
    ASSERT_TRUE(waitUntil([&] { return client.state() == MqttClient::State::Connected; }))
        << client.errorString().toStdString();
}

TEST_F(MqttTlsTest, MissingClientCertificateReportsTlsFailure)
{
    MqttClient client;
    ASSERT_TRUE(client.connectToBroker(tlsSettings(broker.caFile())));
    ASSERT_TRUE(waitUntil([&] { return client.failure() == MqttClient::Failure::Tls; }))
        << client.errorString().toStdString();
}

TEST_F(MqttTlsTest, WrongCaReportsTlsFailure)
{
    MqttClient client;
    Recorder rec(client);
    // The other CA did not sign the broker's certificate, so verification fails.
    ASSERT_TRUE(client.connectToBroker(tlsSettings(broker.otherCaFile())));
    ASSERT_TRUE(waitUntil([&] { return client.failure() == MqttClient::Failure::Tls; }));
    EXPECT_EQ(client.errorString(),
        MqttMessages::TlsFailure.arg(QStringLiteral("127.0.0.1")).arg(broker.tlsPort()));
    // Never reaching Connected shows the attempt ended before any MQTT session began.
    EXPECT_FALSE(rec.states.contains(MqttClient::State::Connected));
}

} // namespace
