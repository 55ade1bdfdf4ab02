// The office's callback list through a real local broker: a request at one desk's board, applied
// by the station's keeper (a synced write), to the new state shown at another desk's board.
#include "../tests/support/MosquittoBroker.h"
#include "EventLoopBench.h"

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackKeeper.h"
#include "common/Clock.h"
#include "mqtt/MqttClient.h"
#include "office/OfficeStation.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct BenchDesk {
    MqttClient client;
    std::unique_ptr<CallbackBoard> board;
};

std::unique_ptr<BenchDesk> benchDesk(
    int port, const OfficeTopics &topics, const QString &id, const QString &name)
{
    auto d = std::make_unique<BenchDesk>();
    d->board = std::make_unique<CallbackBoard>(d->client, topics, id, name);
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.clientId = id;
    d->client.connectToBroker(s);
    return d;
}

// range(0) round trips: a mark, then take and give back in turn, each from desk A until desk B
// shows the state it asked for. The clock moves a second per request, so the station's flood
// limits (requests per desk per second) never refuse one: what is timed is the path.
void BM_CallbackRoundTrip(benchmark::State &state)
{
    EventLoopBench::needApplication();
    const int trips = int(state.range(0));
    MosquittoBroker broker;
    // As docs/mqtt.md tells an office to run it: without it each hop may wait for a delayed ACK.
    broker.addConfig(QStringLiteral("set_tcp_nodelay true"));
    if (!broker.start()) {
        state.SkipWithError(broker.errorString().toStdString().c_str());
        return;
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir stationDir;
        FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(9, 0)));
        OfficeSettings office;
        office.role = OfficeSettings::Role::Station;
        office.broker.host = QStringLiteral("127.0.0.1");
        office.broker.port = broker.port();
        office.stationName = QStringLiteral("Bancada");
        office.installation = QStringLiteral("0123456789abcdef");
        OfficeStation station(stationDir.path(), office, {1}, QStringLiteral("bench"), clock);
        auto a = benchDesk(
            broker.port(), station.topics(), QStringLiteral("duvcid-mesa-aaaaaaaaaa"), QStringLiteral("Ana"));
        auto b = benchDesk(
            broker.port(), station.topics(), QStringLiteral("duvcid-mesa-bbbbbbbbbb"), QStringLiteral("Bia"));
        station.start();
        const bool up = EventLoopBench::spinUntil(
            [&] {
                return station.standing() == OfficeStation::Standing::Publishing
                    && a->client.state() == MqttClient::State::Connected
                    && b->client.state() == MqttClient::State::Connected;
            },
            10000);
        if (!up) {
            state.SkipWithError("the broker did not take the clients");
            return;
        }
        EventLoopBench::spinUntil([] { return false; }, 200); // subscriptions settle
        state.ResumeTiming();

        QElapsedTimer timer;
        QString itemId;
        for (int i = 0; i < trips && itemId.isEmpty(); ++i) {
            clock.advanceSecs(1);
            timer.start();
            CallbackItem::Call call {QStringLiteral("Bancada"), QStringLiteral("Bancada:0badcafe:1"),
                QStringLiteral("1133334444"), QStringLiteral("Fulano"), clock.now()};
            a->board->mark(call);
            if (!EventLoopBench::spinUntil([&] { return b->board->openCount() == 1; }, 10000))
                break;
            latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
            itemId = b->board->shownItems().first().id;
        }
        for (int i = 1; i < trips && !itemId.isEmpty(); ++i) {
            clock.advanceSecs(1);
            const bool take = i % 2 == 1;
            const auto want = take ? CallbackItem::State::Taken : CallbackItem::State::Pending;
            timer.start();
            if (take)
                a->board->take(itemId);
            else
                a->board->giveBack(itemId);
            if (!EventLoopBench::spinUntil([&] { return b->board->item(itemId)->state == want; }, 10000))
                break;
            latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
        }

        state.PauseTiming();
        if (int(latencies.size()) < trips)
            state.SkipWithError("a state never reached the other desk");
        a.reset();
        b.reset();
        station.stop();
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = EventLoopBench::percentile(latencies, 0.50);
    state.counters["p99_ms"] = EventLoopBench::percentile(latencies, 0.99);
}

} // namespace

BENCHMARK(BM_CallbackRoundTrip)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
