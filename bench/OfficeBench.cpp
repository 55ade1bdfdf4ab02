// The office network under load: calls from a station's device to desks through a real local
// broker, timed from the frame to the row in each desk's call list.
#include "../tests/support/MosquittoBroker.h"
#include "EventLoopBench.h"

#include "calllog/CallListDestination.h"
#include "calllog/CallListModel.h"
#include "calllog/DailyLog.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "device/DeviceController.h"
#include "device/DeviceOutput.h"
#include "office/OfficeDesk.h"
#include "office/OfficeStation.h"
#include "settings/LiveSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Every prompt gets the refusing answer at once (false, no input, an empty file name, no printer)
// and messages show nothing, so the controller never waits on a person during a run.
class QuietPrompter final : public Prompter
{
public:
    void message(const QString &, Icon) override { }
    void notify(const QString &, Icon) override { }
    bool askOkCancel(const QString &, Icon) override { return false; }
    bool askYesNo(const QString &, Icon) override { return false; }
    std::optional<QString> input(const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }
};

// Drops every byte the controller sends back to the device.
class NoOutput final : public DeviceOutput
{
public:
    void Output(const QByteArray &) override { }
};

// One desk's pieces. toList is made from list, and members are destroyed in reverse order, so desk
// and toList go before list and dir.
struct Desk {
    QTemporaryDir dir;
    CallListModel list;
    std::unique_ptr<CallListDestination> toList;
    std::unique_ptr<OfficeDesk> desk;
};

// A station named "Bancada" on the broker at that local port.
OfficeSettings stationOn(int port)
{
    OfficeSettings office;
    office.role = OfficeSettings::Role::Station;
    // Only the port changes between runs: each benchmark starts its own broker and passes the port
    // it got.
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = port;
    office.stationName = QStringLiteral("Bancada");
    return office;
}

// One station fanning calls out to five desks. Each iteration builds a fresh controller, station
// and desks, waits until all are connected, feeds the call frames, then waits until every desk's
// list holds them all. One latency is recorded per call per desk, so 10 000 calls give 50 000
// samples.
void BM_OfficeFanout(benchmark::State &state)
{
    EventLoopBench::needApplication();
    const int calls = int(state.range(0));
    constexpr int DeskCount = 5;
    MosquittoBroker broker;
    // A desk that falls behind must not lose calls to the broker's default queue limit.
    broker.addConfig(QStringLiteral("max_queued_messages 0"));
    if (!broker.start()) {
        state.SkipWithError(broker.errorString().toStdString().c_str());
        return;
    }
    OfficeSettings office = stationOn(broker.port());

    // Gathered across iterations and reported once after the loop; with Iterations(1) that is a
    // single pass.
    std::vector<double> latencies;
    qint64 lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Set-up runs with timing paused. A new temporary folder per iteration means the station
        // starts with no files from an earlier pass.
        QTemporaryDir stationDir;
        LiveSettings settings;
        settings.CbURL = QStringLiteral("Nao");
        FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
        QuietPrompter prompter;
        NoOutput output;
        DeviceController device(
            settings, clock, prompter, NameLookup::emptyPhoneBook(), stationDir.path(), output);
        OfficeStation station(stationDir.path(), office, {1}, QStringLiteral("bench"));
        // The station is the connection's context, so the lambda is disconnected once the station
        // is destroyed, before the device that emits.
        QObject::connect(&device, &DeviceController::callEvent, &station,
            [&station](const CallEvent &call) { station.deliver(call); });

        // One time base for both ends. sentAt maps each number to its send time in ns, and the
        // desks subtract it. A number missing from sentAt gives 0, so its latency is the whole
        // time since start.
        QElapsedTimer clockSinceStart;
        clockSinceStart.start();
        QHash<QString, qint64> sentAt;
        std::vector<std::unique_ptr<Desk>> desks;
        OfficeSettings deskSettings = office;
        deskSettings.role = OfficeSettings::Role::Desk;
        for (int i = 0; i < DeskCount; ++i) {
            auto d = std::make_unique<Desk>();
            d->toList = std::make_unique<CallListDestination>(d->list);
            d->desk = std::make_unique<OfficeDesk>(d->dir.path(), deskSettings);
            // The Desk lives on the heap, so this pointer stays valid after the unique_ptr is
            // moved into the vector.
            Desk *raw = d.get();
            QObject::connect(raw->desk.get(), &OfficeDesk::callReceived, raw->desk.get(),
                [raw, &sentAt, &latencies, &clockSinceStart](const CallEvent &call) {
                    raw->toList->deliver(call);
                    // Nanoseconds to milliseconds: 2 500 000 ns between send and arrival is
                    // recorded as 2.5.
                    latencies.push_back(
                        double(clockSinceStart.nsecsElapsed() - sentAt.value(call.record.number)) / 1e6);
                });
            d->desk->start();
            desks.push_back(std::move(d));
        }
        station.start();
        // Gives up after 10 s unless the station is publishing and every desk's client is
        // connected.
        const bool up = EventLoopBench::spinUntil(
            [&] {
                if (station.standing() != OfficeStation::Standing::Publishing)
                    return false;
                return std::all_of(desks.begin(), desks.end(),
                    [](const auto &d) { return d->desk->client().state() == MqttClient::State::Connected; });
            },
            10000);
        if (!up) {
            state.SkipWithError("the broker did not take the clients");
            return;
        }
        EventLoopBench::spinUntil([] { return false; }, 200); // subscriptions settle
        state.ResumeTiming();

        // i = 42 gives number 1133000042 and the frame "A231133000042E". The numbers are unique,
        // so each sentAt key belongs to one call. Events are processed after each frame so sockets
        // make progress between sends.
        for (int i = 0; i < calls; ++i) {
            const QString number = QStringLiteral("1133%1").arg(i, 6, 10, QLatin1Char('0'));
            sentAt.insert(number, clockSinceStart.nsecsElapsed());
            device.receive(QByteArray("A23") + number.toLatin1() + 'E');
            QCoreApplication::processEvents();
        }
        // Waits up to 60 s. On timeout the loop moves on, and the shortfall shows up in lost.
        EventLoopBench::spinUntil(
            [&] {
                return std::all_of(
                    desks.begin(), desks.end(), [&](const auto &d) { return d->list.rowCount() >= calls; });
            },
            60000);

        state.PauseTiming();
        for (const auto &d : desks)
            lost += calls - std::min(calls, d->list.rowCount());
        // Teardown runs with timing paused so only delivery is measured.
        for (const auto &d : desks)
            d->desk->stop();
        station.stop();
        state.ResumeTiming();
    }
    // Nearest-rank over all samples. For 50 000 samples, p99 takes sorted index trunc(0.99 × 49
    // 999 + 0.5) = 49 499.
    state.counters["p50_ms"] = EventLoopBench::percentile(latencies, 0.50);
    state.counters["p99_ms"] = EventLoopBench::percentile(latencies, 0.99);
    state.counters["lost"] = double(lost);
}

// A desk that missed 10 000 calls (it never had a session at the broker, as after a broker that
// came back without its sessions) gets them from the station's journal: the time from its start
// to the last call in its list, as catch_up_ms.
void BM_DeskCatchUp(benchmark::State &state)
{
    EventLoopBench::needApplication();
    const int calls = int(state.range(0));
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError(broker.errorString().toStdString().c_str());
        return;
    }
    OfficeSettings office = stationOn(broker.port());
    // Set before deskSettings is copied from office, so the station and the desk share it.
    office.installation = QStringLiteral("0123456789abcdef");
    OfficeSettings deskSettings = office;
    deskSettings.role = OfficeSettings::Role::Desk;

    std::vector<double> times;
    qint64 lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir stationDir;
        OfficeStation station(stationDir.path(), office, {1}, QStringLiteral("bench"));
        station.start();
        if (!EventLoopBench::spinUntil(
                [&] { return station.standing() == OfficeStation::Standing::Publishing; }, 10000)) {
            state.SkipWithError("the broker did not take the station");
            return;
        }
        // Calls are dated one second apart and end one second before now. For 10 000 calls, i = 0
        // is 10 000 s ago and the last is 1 s ago.
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < calls; ++i) {
            CallEvent call;
            call.record = {QStringLiteral("R"), QStringLiteral("1"), {}, {},
                QStringLiteral("1133%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("05-Dez"),
                QStringLiteral("14:07"), QStringLiteral("--:--:--"), QStringLiteral("-")};
            call.when = now.addMSecs(-qint64(calls - i) * 1000);
            station.deliver(call);
        }
        // The desk is made only after the station's outbox has nothing pending, so every call was
        // published before the desk exists.
        EventLoopBench::spinUntil([&] { return station.outbox().pending().isEmpty(); }, 60000);
        // Made fresh on the stack after publishing, so it has no earlier session. Declared after
        // the station, it is destroyed before it.
        Desk d;
        d.toList = std::make_unique<CallListDestination>(d.list);
        d.desk = std::make_unique<OfficeDesk>(d.dir.path(), deskSettings);
        QObject::connect(d.desk.get(), &OfficeDesk::callReceived, d.desk.get(),
            [&d](const CallEvent &call) { d.toList->deliver(call); });
        state.ResumeTiming();

        // Only the span from the desk's start until its list is full is measured. catch_up_ms is
        // the median over iterations.
        QElapsedTimer took;
        took.start();
        d.desk->start();
        // If the 60 s pass before all rows arrive, the time recorded is about 60 s and the missing
        // rows count as lost.
        EventLoopBench::spinUntil([&] { return d.list.rowCount() >= calls; }, 60000);
        times.push_back(double(took.nsecsElapsed()) / 1e6);

        state.PauseTiming();
        lost += calls - std::min(calls, d.list.rowCount());
        d.desk->stop();
        station.stop();
        state.ResumeTiming();
    }
    state.counters["catch_up_ms"] = EventLoopBench::percentile(times, 0.5);
    state.counters["lost"] = double(lost);
}

// What one call costs on its way through the office, calls coming one at a time (10 ms apart) as
// at a switchboard: from the device's frame to the line in the station's daily log (written and
// synced), and on to the line in a desk's daily log through the real broker.
void BM_CallToLogs(benchmark::State &state)
{
    EventLoopBench::needApplication();
    const int calls = int(state.range(0));
    MosquittoBroker broker;
    if (!broker.start()) {
        state.SkipWithError(broker.errorString().toStdString().c_str());
        return;
    }
    OfficeSettings office = stationOn(broker.port());
    OfficeSettings deskSettings = office;
    deskSettings.role = OfficeSettings::Role::Desk;

    std::vector<double> toStation;
    std::vector<double> toDesk;
    qint64 lost = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir stationDir;
        QTemporaryDir deskDir;
        LiveSettings settings;
        settings.CbURL = QStringLiteral("Nao");
        FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
        QuietPrompter prompter;
        NoOutput output;
        DeviceController device(
            settings, clock, prompter, NameLookup::emptyPhoneBook(), stationDir.path(), output);
        // Both logs use the fixed clock, so every line carries the same day and time whenever the
        // run happens.
        DailyLog stationLog(stationDir.path(), clock);
        DailyLog deskLog(deskDir.path(), clock);
        OfficeStation station(stationDir.path(), office, {1}, QStringLiteral("bench"));
        OfficeDesk desk(deskDir.path(), deskSettings);

        QElapsedTimer sinceStart;
        sinceStart.start();
        QHash<QString, qint64> sentAt;
        // Counts desk appends that succeeded. The wait after sending ends on it, and lost is
        // measured against it.
        int logged = 0;
        // The station logs before it publishes, as its call pipeline does.
        QObject::connect(&device, &DeviceController::callEvent, &station, [&](const CallEvent &call) {
            // Only an append that returns true records a station latency. The call is delivered to
            // the station either way.
            if (stationLog.append(call.record, call.when))
                toStation.push_back(
                    double(sinceStart.nsecsElapsed() - sentAt.value(call.record.number)) / 1e6);
            station.deliver(call);
        });
        QObject::connect(&desk, &OfficeDesk::callReceived, &desk, [&](const CallEvent &call) {
            if (deskLog.append(call.record, call.when)) {
                ++logged;
                toDesk.push_back(double(sinceStart.nsecsElapsed() - sentAt.value(call.record.number)) / 1e6);
            }
        });
        // The desk starts before the station, and both must be up before timing resumes.
        desk.start();
        station.start();
        const bool up = EventLoopBench::spinUntil(
            [&] {
                return station.standing() == OfficeStation::Standing::Publishing
                    && desk.client().state() == MqttClient::State::Connected;
            },
            10000);
        if (!up) {
            state.SkipWithError("the broker did not take the clients");
            return;
        }
        EventLoopBench::spinUntil([] { return false; }, 200); // subscriptions settle
        state.ResumeTiming();

        for (int i = 0; i < calls; ++i) {
            const QString number = QStringLiteral("1144%1").arg(i, 6, 10, QLatin1Char('0'));
            sentAt.insert(number, sinceStart.nsecsElapsed());
            device.receive(QByteArray("A23") + number.toLatin1() + 'E');
            // Paces calls 10 ms apart while still processing events, so 1 000 calls take at least
            // 10 s of wall time.
            const qint64 next = sinceStart.nsecsElapsed() + 10'000'000;
            EventLoopBench::spinUntil([&] { return sinceStart.nsecsElapsed() >= next; }, 1000);
        }
        // Waits up to 30 s for the last desk lines once sending is done.
        EventLoopBench::spinUntil([&] { return logged >= calls; }, 30000);

        state.PauseTiming();
        // Only the desk side counts as lost. A station append that fails leaves no sample but adds
        // nothing here.
        lost += calls - std::min(calls, logged);
        desk.stop();
        station.stop();
        state.ResumeTiming();
    }
    // Each side is reported apart, so the broker hop is the gap between the station and desk
    // figures.
    state.counters["station_log_p50_ms"] = EventLoopBench::percentile(toStation, 0.50);
    state.counters["station_log_p99_ms"] = EventLoopBench::percentile(toStation, 0.99);
    state.counters["desk_log_p50_ms"] = EventLoopBench::percentile(toDesk, 0.50);
    state.counters["desk_log_p99_ms"] = EventLoopBench::percentile(toDesk, 0.99);
    state.counters["lost"] = double(lost);
}

} // namespace

// Each runs once, on wall-clock time: most of the work waits on the event loop and the broker
// rather than on this thread's CPU.
BENCHMARK(BM_DeskCatchUp)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OfficeFanout)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CallToLogs)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
