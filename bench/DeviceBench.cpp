#include "common/Clock.h"
#include "common/Prompter.h"
#include "device/DeviceController.h"
#include "device/DeviceOutput.h"
#include "device/FrameDispatcher.h"
#include "settings/LiveSettings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstring>

namespace {

class NullPrompter final : public Prompter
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

class NullOutput final : public DeviceOutput
{
public:
    void Output(const QByteArray &) override { }
};

// Live traffic of a busy T-model device: calls both ways, line states, a parameter frame, a
// version frame, stray bytes and an unfinished frame now and then.
QByteArray mixedFrames(qsizetype size)
{
    const QByteArray pieces[] = {
        "A231133334444E",
        "G0F",
        "G13",
        "B0155512345E",
        "G90",
        "A941198765432E",
        "xyz",
        "H0C0C0E070000280A00311A0",
        "A0555",
        "V3.07b",
        "G2a",
        "B3121212121E",
    };
    QByteArray out;
    out.reserve(size);
    for (int i = 0; out.size() < size; ++i)
        out += pieces[i % std::size(pieces)];
    out.truncate(size);
    return out;
}

// The dispatcher's timers need an event dispatcher on this thread.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "duvcid_bench";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

void BM_DeviceDispatch(benchmark::State &state)
{
    ensureApplication();
    const QByteArray data = mixedFrames(state.range(0));
    LiveSettings settings;
    settings.CbURL = QStringLiteral("Nao");
    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
    NullPrompter prompter;
    NullOutput output;
    DeviceController device(settings, clock, prompter, NameLookup::emptyPhoneBook(), QString(), output);
    qint64 calls = 0;
    QObject::connect(&device, &DeviceController::callEvent, [&](const CallEvent &) { ++calls; });
    // Reads of this many bytes: one per character at the slowest, or 4096 as the serial link
    // hands over what piled up while the program was busy.
    const qsizetype chunk = state.range(1);
    for (auto _ : state) {
        for (qsizetype at = 0; at < data.size(); at += chunk)
            device.receive(data.mid(at, chunk));
    }
    benchmark::DoNotOptimize(calls);
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_DeviceDispatch)
    ->ArgNames({"bytes", "chunk"})
    ->Args({1 << 20, 1})
    ->Args({1 << 20, 4096})
    ->Args({4 << 20, 1})
    ->Args({4 << 20, 4096})
    ->Unit(benchmark::kMillisecond);

// The frame dispatcher alone, without the controller's signals and timers.
void BM_FrameDispatcher(benchmark::State &state)
{
    const QByteArray data = mixedFrames(state.range(0));
    const qsizetype chunk = state.range(1);
    QList<DeviceEvent> events;
    for (auto _ : state) {
        FrameDispatcher dispatcher;
        events.clear();
        for (qsizetype at = 0; at < data.size(); at += chunk)
            dispatcher.feed(QByteArrayView(data).sliced(at, qMin(chunk, data.size() - at)), true, 0, events);
        benchmark::DoNotOptimize(events.size());
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_FrameDispatcher)
    ->ArgNames({"bytes", "chunk"})
    ->Args({1 << 20, 1})
    ->Args({1 << 20, 4096})
    ->Unit(benchmark::kMillisecond);

// The floor: one memchr pass over the same bytes, counting the frame ends.
void BM_MemchrFrameEnds(benchmark::State &state)
{
    const QByteArray data = mixedFrames(state.range(0));
    for (auto _ : state) {
        qint64 ends = 0;
        const char *p = data.constData();
        const char *end = p + data.size();
        while ((p = static_cast<const char *>(std::memchr(p, 'E', size_t(end - p)))) != nullptr) {
            ++ends;
            ++p;
        }
        benchmark::DoNotOptimize(ends);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_MemchrFrameEnds)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

} // namespace
