// The office's callback list through a real local broker: a request at one desk's board, applied
// by the station's keeper (a synced write), to the new state shown at another desk's board.
#include "../tests/support/MosquittoBroker.h"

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

void needCoreApplication()
{
    static int argc = 1;
    static char name[] = "duvcid_bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

template<typename Done> bool spinFor(Done done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double percentileOf(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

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
    needCoreApplication();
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
        const bool up = spinFor(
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
        spinFor([] { return false; }, 200); // subscriptions settle
        state.ResumeTiming();

        QElapsedTimer timer;
        QString itemId;
        for (int i = 0; i < trips && itemId.isEmpty(); ++i) {
            clock.advanceSecs(1);
            timer.start();
            CallbackItem::Call call {QStringLiteral("Bancada"), QStringLiteral("Bancada:0badcafe:1"),
                QStringLiteral("1133334444"), QStringLiteral("Fulano"), clock.now()};
            a->board->mark(call);
            if (!spinFor([&] { return b->board->openCount() == 1; }, 10000))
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
            if (!spinFor([&] { return b->board->item(itemId)->state == want; }, 10000))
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
    state.counters["p50_ms"] = percentileOf(latencies, 0.50);
    state.counters["p99_ms"] = percentileOf(latencies, 0.99);
}

} // namespace

BENCHMARK(BM_CallbackRoundTrip)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
