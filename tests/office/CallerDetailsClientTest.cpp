// A desk's questions about a caller: over a real broker to a real station whose months' files hold
// the number's archived callback, and without a broker for the spacing, the stale answers and a
// station that does not answer.
#include "office/CallerDetailsClient.h"

#include "callbacks/CallbackFile.h"
#include "mqtt/MqttClient.h"
#include "office/CallerDetails.h"
#include "office/OfficeStation.h"
#include "support/EventLoopWait.h"
#include "support/MosquittoBroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QString DeskId = QStringLiteral("duvcid-mesa-aaaaaaaaaa");
const QString Installation = QStringLiteral("0123456789abcdef");
const QString Number = QStringLiteral("1133334444");

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    return waitUntil(done, ms);
}

void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

QDateTime at(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), Qt::OffsetFromUTC, -3 * 3600);
}

// A callback Ana returned in September: long out of the list, in the station's month file.
CallbackItem archivedCallback(const QString &number, int serial = 7)
{
    CallbackItem item;
    item.id = QStringLiteral("1f2e3d4c-%1").arg(serial);
    item.state = CallbackItem::State::Done;
    item.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:7"), number,
        QStringLiteral("Padaria"), at(9, 3, 10, 0)};
    item.askedBy = QStringLiteral("duvcid-mesa-bbbbbbbbbb");
    item.askedByName = QStringLiteral("Bia");
    item.askedAt = at(9, 3, 10, 2);
    item.taker = DeskId;
    item.takerName = QStringLiteral("Ana");
    item.takenAt = at(9, 3, 10, 30);
    item.result = CallbackItem::Result::NoAnswer;
    item.closedBy = DeskId;
    item.closedByName = QStringLiteral("Ana");
    item.closedAt = at(9, 3, 10, 31);
    return item;
}

QByteArray answerFor(
    const QString &number, const QList<CallbackItem> &callbacks, const QString &installation = Installation)
{
    CallerDetailsAnswer answer;
    answer.installation = installation;
    answer.number = number;
    answer.callbacks = callbacks;
    return answer.encode();
}

// An asker without a broker: the numbers it asked about, in order, with the time of each.
struct Asker {
    QString installation = Installation;
    QStringList asked;
    QList<qint64> askedAtMs;
    QStringList arrived;
    QElapsedTimer clock;
    CallerDetailsClient details {OfficeTopics(QString(), QStringLiteral("Recepcao")), DeskId,
        [this] { return installation; },
        [this](const QString &topic, const QByteArray &payload) {
            EXPECT_EQ(
                topic, QStringLiteral("duvcid/Recepcao/details/") + DeskId + QStringLiteral("/request"));
            const auto request = CallerDetailsRequest::decode(payload);
            EXPECT_TRUE(request && request->installation == installation);
            asked.append(request ? request->number : QString());
            askedAtMs.append(clock.elapsed());
            return true;
        }};

    Asker()
    {
        clock.start();
        QObject::connect(&details, &CallerDetailsClient::callbacksArrived, &details,
            [this](const QString &number) { arrived.append(number); });
    }
};

} // namespace

TEST(CallerDetailsClientStation, TheDeskGetsTheNumbersArchivedCallbacksAndItsQuestionsAreNeverTooSoon)
{
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    QTemporaryDir stationDir;
    const CallbackItem archived = archivedCallback(Number);
    ASSERT_TRUE(CallbackFile(stationDir.path())
                    .archive({archived, archivedCallback(QStringLiteral("1155556666"), 8)}));

    OfficeSettings office;
    office.role = OfficeSettings::Role::Station;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = broker.port();
    office.broker.reconnectMinMs = 100;
    office.broker.reconnectMaxMs = 300;
    office.stationName = QStringLiteral("Recepcao");
    office.installation = Installation;
    OfficeStation station(stationDir.path(), office, QList<int> {1}, QStringLiteral("teste"));
    station.start();
    ASSERT_TRUE(waitFor([&] { return station.standing() == OfficeStation::Standing::Publishing; }));

    MqttClient client;
    CallerDetailsClient details(client, station.topics(), DeskId, [] { return Installation; });
    QStringList arrived;
    QObject::connect(&details, &CallerDetailsClient::callbacksArrived, &details,
        [&arrived](const QString &number) { arrived.append(number); });
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.clientId = DeskId;
    client.connectToBroker(s);
    ASSERT_TRUE(waitFor([&] { return client.state() == MqttClient::State::Connected; }));

    details.ask(Number);
    ASSERT_TRUE(waitFor([&] { return !arrived.isEmpty(); }));
    EXPECT_EQ(arrived, QStringList {Number});
    const QList<CallbackItem> got = details.callbacksOf(Number);
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first() == archived);
    EXPECT_EQ(got.first().closedByName, QStringLiteral("Ana"));
    EXPECT_EQ(got.first().result, CallbackItem::Result::NoAnswer);

    // Clicks from caller to caller, faster than the station takes questions: the last one is
    // answered, the ones between are never asked, and the station refuses nothing.
    details.ask(QStringLiteral("1155556666"));
    details.ask(QStringLiteral("1177778888"));
    details.ask(QStringLiteral("1199990000"));
    details.ask(QStringLiteral("1155556666"));
    ASSERT_TRUE(waitFor([&] { return arrived.size() == 2; }));
    settle(2 * CallerDetailsClient::IntervalMs);
    EXPECT_EQ(arrived, (QStringList {Number, QStringLiteral("1155556666")}));
    EXPECT_EQ(details.callbacksOf(QStringLiteral("1155556666")).size(), 1);
    EXPECT_TRUE(details.callbacksOf(QStringLiteral("1177778888")).isEmpty());
    EXPECT_EQ(station.refusedRequests(), 0);
    EXPECT_EQ(details.droppedCount(), 0);

    client.disconnectFromBroker();
    station.stop();
}

TEST(CallerDetailsClient, QuestionsTheStationWouldDropAreNotAsked)
{
    Asker a;
    a.installation.clear(); // no station heard from yet
    a.details.ask(Number);
    a.installation = Installation;
    for (const QString &number : {QString(), QStringLiteral("11\"3333"), QString(33, u'1')})
        a.details.ask(number);
    settle(2 * CallerDetailsClient::IntervalMs);
    EXPECT_TRUE(a.asked.isEmpty()) << a.asked.join(u',').toStdString();
    EXPECT_TRUE(a.details.inFlight().isEmpty());

    // Nothing stuck behind them: the next good question goes at once.
    a.details.ask(Number);
    EXPECT_EQ(a.asked, QStringList {Number});
}

TEST(CallerDetailsClient, OneQuestionInFlightTheNewestNextAndStaleAnswersDropped)
{
    Asker a;
    a.details.ask(QStringLiteral("111"));
    a.details.ask(QStringLiteral("222"));
    a.details.ask(QStringLiteral("333"));
    EXPECT_EQ(a.asked, QStringList {QStringLiteral("111")});

    // Answers for numbers not in flight, from another installation, or unreadable change nothing.
    a.details.takeAnswer(answerFor(QStringLiteral("222"), {archivedCallback(QStringLiteral("222"))}));
    a.details.takeAnswer(answerFor(QStringLiteral("111"), {}, QStringLiteral("fedcba9876543210")));
    a.details.takeAnswer("{\"v\":2,");
    EXPECT_TRUE(a.arrived.isEmpty());
    EXPECT_FALSE(a.details.hasAnswer(QStringLiteral("222")));
    EXPECT_EQ(a.details.droppedCount(), 2);
    EXPECT_EQ(a.details.inFlight(), QStringLiteral("111"));

    a.details.takeAnswer(answerFor(QStringLiteral("111"), {archivedCallback(QStringLiteral("111"))}));
    EXPECT_EQ(a.arrived, QStringList {QStringLiteral("111")});
    EXPECT_EQ(a.details.callbacksOf(QStringLiteral("111")).size(), 1);
    ASSERT_TRUE(waitFor([&] { return a.asked.size() == 2; }));
    EXPECT_EQ(a.asked.last(), QStringLiteral("333"));
    EXPECT_GE(a.askedAtMs[1] - a.askedAtMs[0], CallerDetailsClient::IntervalMs);

    // Asked again about the number in flight: no second question, nothing else waiting either.
    a.details.ask(QStringLiteral("444"));
    a.details.ask(QStringLiteral("333"));
    a.details.takeAnswer(answerFor(QStringLiteral("333"), {}));
    settle(2 * CallerDetailsClient::IntervalMs);
    EXPECT_EQ(a.asked.size(), 2);
    EXPECT_TRUE(a.details.hasAnswer(QStringLiteral("333")));
    EXPECT_TRUE(a.details.callbacksOf(QStringLiteral("333")).isEmpty());
}

TEST(CallerDetailsClient, AStationThatDoesNotAnswerHoldsUpNothing)
{
    Asker a;
    a.details.setAnswerWait(400);
    a.details.ask(QStringLiteral("111"));
    a.details.ask(QStringLiteral("222"));
    // The first given up for the newer; the newer asked once more, then left.
    ASSERT_TRUE(waitFor([&] { return a.asked.size() == 3; }, 5000));
    ASSERT_TRUE(waitFor([&] { return a.details.inFlight().isEmpty(); }, 5000));
    settle(600);
    EXPECT_EQ(a.asked, (QStringList {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("222")}));
    EXPECT_TRUE(a.arrived.isEmpty());

    // A late answer to the last question still counts, for the number it was about.
    a.details.takeAnswer(answerFor(QStringLiteral("111"), {archivedCallback(QStringLiteral("111"))}));
    a.details.takeAnswer(answerFor(QStringLiteral("222"), {archivedCallback(QStringLiteral("222"))}));
    EXPECT_EQ(a.arrived, QStringList {QStringLiteral("222")});
    EXPECT_FALSE(a.details.hasAnswer(QStringLiteral("111")));
}
