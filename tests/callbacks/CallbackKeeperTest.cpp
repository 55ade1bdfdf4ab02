// The callback list over a real broker: the station keeps it, desks' boards ask and show. One
// list at every board through races, restarts of each part, refusals, floods and archiving; and
// the history of a number, from the list and the months' files.
#include "callbacks/CallbackKeeper.h"
#include "CallbackFixtures.h"

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackMessages.h"
#include "common/Clock.h"
#include "mqtt/MqttClient.h"
#include "office/CallMessage.h"
#include "office/CallerDetails.h"
#include "office/OfficeStation.h"
#include "support/EventLoopWait.h"
#include "support/MosquittoBroker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

using Refusal = CallbackBook::Refusal;

// The client ids that desks connect with. Refused requests are checked against these ids.
const QString AnaId = QStringLiteral("duvcid-mesa-aaaaaaaaaa");
const QString BiaId = QStringLiteral("duvcid-mesa-bbbbbbbbbb");
const QString CaioId = QStringLiteral("duvcid-navegador-cccccccccc");
const QString Installation = QStringLiteral("0123456789abcdef");

// Polls the event loop for up to 10 s by default.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    return waitUntil(done, ms);
}

// Same station, caller name and call time as the fixtures' mark. The event id changes with
// sequence.
CallbackItem::Call callOf(const QString &number, int sequence)
{
    return {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:%1").arg(sequence), number,
        QStringLiteral("Fulano"), QDateTime(QDate(2026, 12, 5), QTime(9, 30), Qt::OffsetFromUTC, -3 * 3600)};
}

// Builds a device call whose only varying parts are the number and the hh:mm taken from when.
CallEvent received(const QString &number, const QDateTime &when)
{
    CallEvent c;
    c.record
        = {QStringLiteral("R"), QStringLiteral("1"), QString(), QString(), number, QStringLiteral("05-Dez"),
            when.toString(QStringLiteral("hh:mm")), QStringLiteral("--:--:--"), QStringLiteral("Fulano")};
    c.when = when;
    return c;
}

// A client of the test's broker under a client id, as a desk connects.
std::unique_ptr<MqttClient> clientOf(int port, const QString &clientId)
{
    auto client = std::make_unique<MqttClient>();
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.clientId = clientId;
    // A short reconnect delay lets the clients come back quickly after the broker restart in the
    // tests.
    s.reconnectMinMs = 100;
    s.reconnectMaxMs = 300;
    client->connectToBroker(s);
    return client;
}

// A desk: its connection and its board.
struct Desk {
    std::unique_ptr<MqttClient> client;
    std::unique_ptr<CallbackBoard> board;
    // refusals collects the reasons from the board's refused signal, and accepted collects request
    // ids. Tests compare sums of the two to know that every request was answered.
    QStringList refusals;
    QStringList accepted;

    Desk(int port, const OfficeTopics &topics, const QString &id, const QString &name)
        : client(std::make_unique<MqttClient>())
    {
        // Built before connecting: its subscriptions go with the first connection.
        board = std::make_unique<CallbackBoard>(*client, topics, id, name);
        QObject::connect(board.get(), &CallbackBoard::refused, board.get(),
            [this](const QString &, const QString &, const QString &reason) { refusals.append(reason); });
        QObject::connect(board.get(), &CallbackBoard::accepted, board.get(),
            [this](const QString &requestId, const QString &) { accepted.append(requestId); });
        MqttSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
        s.clientId = id;
        s.reconnectMinMs = 100;
        s.reconnectMaxMs = 300;
        client->connectToBroker(s);
    }
    // The board, built on a reference to client, is dropped first. The connection is then closed
    // explicitly.
    ~Desk()
    {
        board.reset();
        client->disconnectFromBroker();
    }
    bool connected() const { return client->state() == MqttClient::State::Connected; }
};

// What a board shows of every item, to compare boards and the station.
QStringList listOf(const QList<CallbackItem> &items)
{
    QStringList out;
    for (const CallbackItem &item : items)
        out.append(item.id + u' ' + CallbackItem::stateName(item.state) + u' ' + item.takerName + u' '
            + QString::number(item.calledAgain.size()));
    out.sort();
    return out;
}

class CallbackKeeperTest : public ::testing::Test
{
protected:
    // Each test gets its own broker. The station settings point at it and use short reconnect
    // delays.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        office.role = OfficeSettings::Role::Station;
        office.broker.host = QStringLiteral("127.0.0.1");
        office.broker.port = broker.port();
        office.broker.reconnectMinMs = 100;
        office.broker.reconnectMaxMs = 300;
        office.stationName = QStringLiteral("Recepcao");
        office.installation = Installation;
    }

    // The station keeps its files in stationDir. A new station built after a reset therefore
    // reloads the same list, which the restart and archive tests rely on.
    void startStation()
    {
        station = std::make_unique<OfficeStation>(
            stationDir.path(), office, QList<int> {1}, QStringLiteral("teste"), clock);
        station->start();
        ASSERT_TRUE(waitFor([this] { return station->standing() == OfficeStation::Standing::Publishing; }));
    }

    std::unique_ptr<Desk> desk(const QString &id, const QString &name)
    {
        // EXPECT rather than ASSERT, since gtest's ASSERT can only be used in functions returning
        // void.
        auto d = std::make_unique<Desk>(broker.port(), station->topics(), id, name);
        EXPECT_TRUE(waitFor([&d] { return d->connected(); }));
        return d;
    }

    // The station's list as each board shows it, once they agree.
    bool boardsShowTheStationsList(std::initializer_list<Desk *> desks, int ms = 10000)
    {
        return waitFor(
            [&] {
                const QStringList kept = listOf(station->callbacks().book().items());
                return std::all_of(desks.begin(), desks.end(),
                    [&kept](Desk *d) { return listOf(d->board->allItems()) == kept; });
            },
            ms);
    }

    // A second of the desks' time: the station's flood limits count requests per second.
    void nextSecond() { clock.advanceSecs(1); }

    MosquittoBroker broker;
    QTemporaryDir stationDir;
    // The clock stays at 09:31 on the 5th unless a test advances it. The flood and archive checks
    // depend on this.
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(9, 31), Qt::OffsetFromUTC, -3 * 3600)};
    OfficeSettings office;
    std::unique_ptr<OfficeStation> station;
};

} // namespace

TEST_F(CallbackKeeperTest, AMarkReachesEveryBoardOneOfTwoTakersWinsAndDoneLeavesTheLists)
{
    startStation();
    auto ana = desk(AnaId, QStringLiteral("Ana"));
    auto bia = desk(BiaId, QStringLiteral("Bia"));

    // A non-empty return means the mark was sent.
    ASSERT_FALSE(
        ana->board->mark(callOf(QStringLiteral("1133334444"), 42), QStringLiteral("<b>orçamento</b>"))
            .isEmpty());
    ASSERT_TRUE(waitFor([&] { return bia->board->openCount() == 1; }));
    const CallbackItem marked = bia->board->shownItems().first();
    EXPECT_EQ(marked.askedByName, QStringLiteral("Ana"));
    EXPECT_EQ(marked.note, QStringLiteral("<b>orçamento</b>"));
    EXPECT_EQ(marked.call.number, QStringLiteral("1133334444"));
    ASSERT_TRUE(waitFor([&] { return ana->accepted.size() == 1; })) << "an applied request is answered too";

    // Both at once: the station applies one after the other.
    nextSecond();
    ana->board->take(marked.id);
    bia->board->take(marked.id);
    // Ana has answers for her mark and her take, and Bia for her take. Each take must be either
    // accepted or refused.
    ASSERT_TRUE(waitFor([&] {
        return ana->accepted.size() + ana->refusals.size() == 2
            && bia->accepted.size() + bia->refusals.size() == 1;
    })) << ana->refusals.join(u',').toStdString()
        << bia->refusals.join(u',').toStdString();
    ASSERT_TRUE(boardsShowTheStationsList({ana.get(), bia.get()}));
    const CallbackItem taken = *station->callbacks().book().item(marked.id);
    ASSERT_EQ(taken.state, CallbackItem::State::Taken);
    // The winner is whichever take the station applied first.
    Desk *winner = taken.taker == AnaId ? ana.get() : bia.get();
    Desk *loser = winner == ana.get() ? bia.get() : ana.get();
    // The losing desk is told who already holds the item.
    EXPECT_EQ(loser->refusals, QStringList {CallbackMessages::AlreadyTaken.arg(winner->board->deskName())});
    EXPECT_EQ(bia->board->item(marked.id)->stateText().left(13), QStringLiteral("Retornando — "));
    // The lost race counts once as a Conflict refusal.
    EXPECT_EQ(station->callbacks().refused(Refusal::Conflict), 1);

    // The number calls again: the station's call marks the item at every board.
    station->deliver(received(QStringLiteral("(11) 3333-4444"), clock.now().addSecs(60)));
    ASSERT_TRUE(waitFor([&] { return loser->board->item(marked.id)->calledAgain.size() == 1; }));

    nextSecond();
    winner->board->done(marked.id, CallbackItem::Result::NoAnswer);
    // After done, both boards show no open item, but the item stays in their lists with its
    // result.
    ASSERT_TRUE(waitFor([&] { return ana->board->openCount() == 0 && bia->board->openCount() == 0; }));
    EXPECT_TRUE(station->callbacks().book().openItems().isEmpty());
    EXPECT_EQ(bia->board->item(marked.id)->result, CallbackItem::Result::NoAnswer);
}

TEST_F(CallbackKeeperTest, TheListSurvivesRestartsOfTheStationTheBrokerAndADesk)
{
    startStation();
    auto ana = desk(AnaId, QStringLiteral("Ana"));
    auto bia = desk(BiaId, QStringLiteral("Bia"));
    ana->board->mark(callOf(QStringLiteral("1133334444"), 1));
    bia->board->mark(callOf(QStringLiteral("1144445555"), 2));
    ana->board->sendMessage(
        BiaId, QStringLiteral("Bia"), QStringLiteral("Ligar para a Padaria antes das 17h"));
    // Two marks and one message make three items.
    ASSERT_TRUE(waitFor([&] { return station->callbacks().book().items().size() == 3; }));
    nextSecond();
    ana->board->take(station->callbacks().book().openItems().first().id);
    ASSERT_TRUE(waitFor(
        [&] { return station->callbacks().book().openItems().first().state == CallbackItem::State::Taken; }));
    ASSERT_TRUE(boardsShowTheStationsList({ana.get(), bia.get()}));
    const QStringList before = listOf(station->callbacks().book().items());

    // A new station on the same folder: the same list, and new items do not take old ids.
    station->stop();
    station.reset();
    startStation();
    EXPECT_EQ(listOf(station->callbacks().book().items()), before);
    nextSecond();
    bia->board->mark(callOf(QStringLiteral("1155556666"), 3));
    ASSERT_TRUE(waitFor([&] { return station->callbacks().book().items().size() == 4; }));
    ASSERT_TRUE(boardsShowTheStationsList({ana.get(), bia.get()}));
    const QStringList four = listOf(station->callbacks().book().items());
    // The mark sent after the restart must get an id unlike the three reloaded ones.
    ASSERT_EQ(four.size(), 4) << "ids are never handed out twice";

    // A broker that comes back without any retained state: the station publishes the list again.
    broker.stop();
    // forgetSessions clears what the broker kept, so the list can only come back if the station
    // publishes it again.
    broker.forgetSessions();
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    ASSERT_TRUE(waitFor([&] {
        return station->standing() == OfficeStation::Standing::Publishing && ana->connected()
            && bia->connected();
    }));
    // A desk that never saw the list before must receive all four items.
    auto caio = desk(CaioId, QStringLiteral("Caio"));
    ASSERT_TRUE(boardsShowTheStationsList({ana.get(), bia.get(), caio.get()}));
    EXPECT_EQ(listOf(caio->board->allItems()), four);

    // A desk that comes back gets the whole list again, its message among it.
    bia.reset();
    bia = desk(BiaId, QStringLiteral("Bia"));
    ASSERT_TRUE(boardsShowTheStationsList({bia.get()}));
    // The board, made anew, counts Bia's message as unread and shows three open items from what it
    // receives again.
    EXPECT_EQ(bia->board->unreadCount(), 1);
    EXPECT_EQ(bia->board->openCount(), 3);
}

TEST_F(CallbackKeeperTest, RefusalsAreAnsweredAndCountedByKind)
{
    startStation();
    auto ana = desk(AnaId, QStringLiteral("Ana"));
    ana->board->mark(callOf(QStringLiteral("1133334444"), 1));
    ASSERT_TRUE(waitFor([&] { return ana->board->openCount() == 1; }));

    // Raw requests on each client's own request topic; answers come back on its own answer topic.
    const OfficeTopics &topics = station->topics();
    // Bia takes an item id that the book does not have.
    CallbackRequest take;
    take.op = CallbackRequest::Op::Take;
    take.desk = BiaId;
    take.deskName = QStringLiteral("Bia");
    take.item = QStringLiteral("0badcafe-9");
    // The desk field names Ana, but the request is sent under Bia's client id and is expected to
    // be refused as an unknown desk.
    CallbackRequest foreign = take;
    foreign.desk = AnaId; // sent under Bia's client id
    foreign.item = ana->board->shownItems().first().id;
    CallbackRequest mark;
    mark.op = CallbackRequest::Op::Mark;
    mark.desk = BiaId;
    mark.deskName = QStringLiteral("Bia");
    mark.call = callOf(QStringLiteral("1133334444"), 7);
    // A note of 501 characters is expected to be refused as too long.
    mark.note = QString(501, u'x');
    // Both the client id and the desk field are an id that no desk uses.
    CallbackRequest intruder = take;
    intruder.desk = QStringLiteral("intruso");
    const struct {
        const char *what;
        QString clientId;
        QByteArray payload;
        Refusal kind;
        QString reason;
    } cases[] = {
        {"unknown item", BiaId, take.encode(), Refusal::UnknownItem, CallbackMessages::UnknownItem},
        {"another desk's id", BiaId, foreign.encode(), Refusal::UnknownDesk, CallbackMessages::UnknownDesk},
        {"not JSON", BiaId, "{\"v\":1,", Refusal::Malformed, CallbackMessages::NotJson},
        {"note of 501", BiaId, mark.encode(), Refusal::NoteTooLong, CallbackMessages::NoteTooLong},
        {"a client id no desk of this program takes", QStringLiteral("intruso"), intruder.encode(),
            Refusal::UnknownDesk, CallbackMessages::UnknownDesk},
    };
    // Each case runs in its own second, on a new client under its own id. The client listens on
    // its answer topic and publishes on its request topic. It expects ok false, the reason, and
    // the counter for that kind raised by exactly one.
    for (const auto &c : cases) {
        nextSecond();
        auto raw = clientOf(broker.port(), c.clientId);
        QList<QByteArray> answers;
        QObject::connect(raw.get(), &MqttClient::messageReceived, raw.get(),
            [&answers](const QString &, const QByteArray &payload, bool) { answers.append(payload); });
        raw->subscribe(topics.callbackAnswer(c.clientId), 1);
        ASSERT_TRUE(waitFor([&raw] { return raw->state() == MqttClient::State::Connected; })) << c.what;
        const int before = station->callbacks().refused(c.kind);
        raw->publish(topics.callbackRequest(c.clientId), c.payload, 1, false);
        ASSERT_TRUE(waitFor([&answers] { return !answers.isEmpty(); })) << c.what;
        const QJsonObject answer = QJsonDocument::fromJson(answers.first()).object();
        EXPECT_FALSE(answer.value(QStringLiteral("ok")).toBool()) << c.what;
        EXPECT_EQ(answer.value(QStringLiteral("reason")).toString(), c.reason) << c.what;
        EXPECT_EQ(station->callbacks().refused(c.kind), before + 1) << c.what;
        raw->disconnectFromBroker();
    }
    // The list still holds only Ana's pending item.
    EXPECT_EQ(listOf(station->callbacks().book().items()).size(), 1) << "nothing refused changed the list";
    EXPECT_EQ(station->callbacks().book().openItems().first().state, CallbackItem::State::Pending);
}

TEST_F(CallbackKeeperTest, CallsGoOutInOrderAndWholeThroughAFloodOfRequests)
{
    startStation();
    QStringList logged;
    QObject::connect(&station->callbacks(), &CallbackKeeper::refusalLogged, station.get(),
        [&logged](const QString &text) { logged.append(text); });
    const OfficeTopics &topics = station->topics();
    // The listener records each decoded call's number, or "?" for a payload that does not decode.
    auto listener = clientOf(broker.port(), QStringLiteral("ouvinte"));
    QStringList heard;
    QObject::connect(listener.get(), &MqttClient::messageReceived, listener.get(),
        [&heard](const QString &, const QByteArray &payload, bool) {
            const CallMessageDecode decoded = CallMessageDecode::decode(payload);
            heard.append(decoded.ok ? decoded.message.call.record.number : QStringLiteral("?"));
        });
    listener->subscribe(topics.calls(), 1);
    // The flooder connects under Ana's id, so its requests count against her desk.
    auto flooder = clientOf(broker.port(), AnaId);
    QStringList reasons;
    QObject::connect(flooder.get(), &MqttClient::messageReceived, flooder.get(),
        [&reasons](const QString &, const QByteArray &payload, bool) {
            reasons.append(
                QJsonDocument::fromJson(payload).object().value(QStringLiteral("reason")).toString());
        });
    flooder->subscribe(topics.callbackAnswer(AnaId), 1);
    ASSERT_TRUE(waitFor([&] {
        return listener->state() == MqttClient::State::Connected
            && flooder->state() == MqttClient::State::Connected;
    }));
    QThread::msleep(100); // the listener's subscription

    // 1500 marks from one desk reach the station at once (its loop is busy meanwhile); the device's
    // calls come in between, as its port brings them.
    constexpr int Requests = 1500;
    constexpr int Calls = 30;
    for (int i = 0; i < Requests; ++i) {
        CallbackRequest r;
        r.op = CallbackRequest::Op::Mark;
        r.desk = AnaId;
        r.deskName = QStringLiteral("Ana");
        // The number is "11" and i padded to eight digits, so i = 7 gives "1100000007". Event
        // sequences start at 1000.
        r.call = callOf(QStringLiteral("11%1").arg(i, 8, 10, QLatin1Char('0')), 1000 + i);
        flooder->publish(topics.callbackRequest(AnaId), r.encode(), 1, false);
    }
    // The sleep blocks this thread's event loop, so the queued requests are all pending when it
    // resumes.
    QThread::msleep(1500);
    QStringList sent;
    int waitingAtFirstCall = -1;
    for (int k = 0; k < Calls; ++k) {
        // "1133" and k padded to six digits, so k = 3 gives "1133000003". sent keeps the order of
        // delivery.
        const QString number = QStringLiteral("1133%1").arg(k, 6, 10, QLatin1Char('0'));
        sent.append(number);
        // The calls are delivered from the event loop 2 ms apart. The first one records how many
        // requests are still waiting at that moment.
        QTimer::singleShot(k * 2, station.get(), [&, number] {
            if (waitingAtFirstCall < 0)
                waitingAtFirstCall = station->callbacks().waiting();
            station->deliver(received(number, clock.now()));
        });
    }
    ASSERT_TRUE(waitFor([&] { return heard.size() >= Calls; }, 30000)) << heard.size();
    EXPECT_EQ(heard, sent) << "every call, in the order the device gave them";
    EXPECT_GT(waitingAtFirstCall, 0) << "the first call went out while requests still waited, not after them";
    const CallbackKeeper &keeper = station->callbacks();
    ASSERT_TRUE(
        waitFor([&] { return keeper.refusedTotal() + keeper.book().items().size() >= Requests; }, 30000));
    // Since the clock never moves, only the first MaxPerDeskPerSecond marks can be applied.
    EXPECT_EQ(keeper.book().items().size(), CallbackBook::MaxPerDeskPerSecond) << "the clock never moved";
    // Every other mark is refused as Flood.
    EXPECT_EQ(keeper.refused(Refusal::Flood), Requests - CallbackBook::MaxPerDeskPerSecond);
    EXPECT_EQ(logged.size(), 1) << "one log line a minute for a kind: " << logged.join(u'\n').toStdString();
    // The five applied are answered, and the flood once in its second.
    const QStringList expected {
        QString(), QString(), QString(), QString(), QString(), CallbackMessages::Flood};
    // After the expected answers arrive, a short sleep and an event pass let any extra answer show
    // up before the comparison.
    ASSERT_TRUE(waitFor([&] { return reasons.size() >= expected.size(); }));
    QThread::msleep(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(reasons, expected);
}

TEST_F(CallbackKeeperTest, ArchivedItemsLeaveEveryBoardAndStayInTheNumbersHistory)
{
    // Items closed more than 90 days ago are archived.
    office.callbackKeepDays = 90;
    startStation();
    auto ana = desk(AnaId, QStringLiteral("Ana"));
    ana->board->mark(callOf(QStringLiteral("1133334444"), 1));
    ana->board->mark(callOf(QStringLiteral("1133334444"), 2));
    ASSERT_TRUE(waitFor([&] { return ana->board->openCount() == 2; }));
    const QList<CallbackItem> items = ana->board->shownItems();
    // Done 50 days apart.
    nextSecond();
    ana->board->done(items[0].id, CallbackItem::Result::Spoke);
    ASSERT_TRUE(waitFor([&] { return ana->board->openCount() == 1; }));
    // 50 days pass between the two closures.
    clock.advanceSecs(50LL * 24 * 3600);
    ana->board->done(items[1].id, CallbackItem::Result::WrongNumber);
    ASSERT_TRUE(waitFor([&] { return ana->board->openCount() == 0; }));
    ASSERT_EQ(ana->board->allItems().size(), 2);

    // The first goes at the station's next start, the other at its hourly look.
    station->stop();
    station.reset();
    // After 41 more days, the first item was closed 91 days ago and the second 41 days ago. Only
    // the first is past the 90 days.
    clock.advanceSecs(41LL * 24 * 3600);
    startStation();
    ASSERT_TRUE(waitFor([&] { return ana->board->allItems().size() == 1; })) << "cleared at the start";
    EXPECT_EQ(ana->board->allItems().first().id, items[1].id);
    // Another 50 days put the second item's closure 91 days back.
    clock.advanceSecs(50LL * 24 * 3600);
    // archiveNow runs the hourly check directly.
    station->callbacks().archiveNow();
    ASSERT_TRUE(waitFor([&] { return ana->board->allItems().isEmpty(); }));
    EXPECT_TRUE(station->callbacks().book().items().isEmpty());

    // A board that comes later finds nothing retained; the number's history still has both.
    auto bia = desk(BiaId, QStringLiteral("Bia"));
    bia->board->mark(callOf(QStringLiteral("1133334444"), 3));
    ASSERT_TRUE(waitFor([&] { return bia->board->openCount() == 1; }));
    // The wait and event pass give any old retained items time to arrive. The count of one then
    // shows that none did.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(bia->board->allItems().size(), 1);
    // A punctuated number with a limit of 20 finds the new pending item and both archived ones,
    // last asked first.
    const QList<CallbackItem> history
        = station->callbacks().itemsOfNumber(QStringLiteral("11 3333-4444"), 20);
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history.first().state, CallbackItem::State::Pending) << "the last asked first";
    QList<CallbackItem::Result> results;
    for (const CallbackItem &item : history)
        results.append(item.result);
    EXPECT_TRUE(
        results.contains(CallbackItem::Result::Spoke) && results.contains(CallbackItem::Result::WrongNumber));

    // Desks ask the station about the caller and get the same.
    auto asker = clientOf(broker.port(), BiaId + QStringLiteral("x"));
    QList<QByteArray> answers;
    QObject::connect(asker.get(), &MqttClient::messageReceived, asker.get(),
        [&answers](const QString &, const QByteArray &payload, bool) { answers.append(payload); });
    const QString askerId = BiaId + QStringLiteral("x");
    asker->subscribe(station->topics().detailsAnswer(askerId), 1);
    ASSERT_TRUE(waitFor([&] { return asker->state() == MqttClient::State::Connected; }));
    asker->publish(station->topics().detailsRequest(askerId),
        CallerDetailsRequest {Installation, QStringLiteral("1133334444")}.encode(), 1, false);
    ASSERT_TRUE(waitFor([&] { return !answers.isEmpty(); }));
    const auto details = CallerDetailsAnswer::decode(answers.first());
    ASSERT_TRUE(details);
    // The details answer must list the same items as itemsOfNumber.
    EXPECT_EQ(listOf(details->callbacks), listOf(history));
}

TEST(CallbackBookHistory, ANumbersCallbacksComeFromTheListAndTheMonthsFilesOnceEachLastAskedFirst)
{
    using namespace CallbackFixtures;
    QTemporaryDir dir;
    FixedClock clock(at(1, 9, 0));
    // CallbackBook works on the temporary folder with the test's clock.
    CallbackBook book(dir.path(), clock, {30, 256});
    ASSERT_TRUE(book.load());
    // Each request is applied one minute later than the one before and must be accepted. The item
    // it returns is used as the result.
    auto apply = [&](const QString &desk, const QByteArray &payload) {
        clock.advanceSecs(60);
        const CallbackBook::Outcome out = book.apply(desk, payload);
        EXPECT_TRUE(out.ok) << out.reason.toStdString();
        return out.item;
    };
    const CallbackItem first = apply(Ana, mark(Ana, "1133334444", 1));
    // Bia closes Ana's item as NoAnswer. This is the closure the history must keep after
    // archiving.
    apply(Bia, done(Bia, first.id, CallbackItem::Result::NoAnswer));
    // A message whose text is the number. The three ids expected below show that it is not part of
    // the history.
    apply(Ana, message(Ana, {}, QStringLiteral("1133334444")));
    apply(Ana, mark(Ana, "1155556666", 2));
    clock.set(at(20, 9, 0));
    // The same number, once punctuated and once spaced, must join the same history.
    const CallbackItem second = apply(Bia, mark(Bia, "(11) 3333-4444", 3));
    apply(Bia, done(Bia, second.id));
    const CallbackItem third = apply(Caio, mark(Caio, "11 3333 4444", 4));

    // The first moves to December's file; the second was copied there by a move cut short and
    // is still in the list: each comes once.
    clock.set(at(1, 9, 0).addDays(31));
    ASSERT_EQ(book.archiveOld(), QStringList {first.id});
    // Writing the second item to the file while it is still listed must not make it appear twice.
    ASSERT_TRUE(CallbackFile(dir.path()).archive({*book.item(second.id)}));

    const QList<CallbackItem> history = book.itemsOfNumber(QStringLiteral("1133334444"));
    QStringList ids;
    for (const CallbackItem &item : history)
        ids << item.id;
    // The history runs last asked first: third (the 20th), second (the 20th), first (the 1st).
    EXPECT_EQ(ids, QStringList({third.id, second.id, first.id}));
    // The first item, read back from the file, keeps its result and the name of the desk that
    // closed it.
    EXPECT_EQ(history.last().result, CallbackItem::Result::NoAnswer);
    EXPECT_EQ(history.last().closedByName, QStringLiteral("Bia"));
    // The limit caps the history at two items.
    EXPECT_EQ(book.itemsOfNumber(QStringLiteral("1133334444"), 2).size(), 2);
    // "-" matches no number and gives an empty history.
    EXPECT_TRUE(book.itemsOfNumber(QStringLiteral("-")).isEmpty());
}
