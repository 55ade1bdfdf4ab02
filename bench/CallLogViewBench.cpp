// The call log as the user meets it: "Ler" in the real main window, offscreen, until every
// row is in and the list has painted; and what a million rows cost in resident memory.
#include "CallLogFixture.h"
#include "ProgramWindow.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<ProgramWindow> &windowHolder()
{
    static std::unique_ptr<ProgramWindow> window;
    return window;
}

ProgramWindow &programWindow()
{
    auto &window = windowHolder();
    if (!window)
        window = std::make_unique<ProgramWindow>(BookFixture::of(CallLogFixture::Contacts).dir.path());
    return *window;
}

} // namespace

// The window must go before the application object does.
void closeProgramWindow()
{
    windowHolder().reset();
}

static void BM_OpenCallLogInView(benchmark::State &state)
{
    const QString path = CallLogFixture::path(int(state.range(0)));
    ProgramWindow &program = programWindow();
    double firstRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.clearCallList();
        state.ResumeTiming();
        const ProgramWindow::LoadTimes times = program.loadCallLog(path);
        if (times.rows != state.range(0) || times.allRowsMs < 0)
            return state.SkipWithError("the call log did not load and paint");
        firstRows += times.firstRowsMs;
    }
    state.counters["first_rows_ms"] = firstRows / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenCallLogInView)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Measured in a fresh process of this program, so that nothing the other benchmarks left in
// memory hides or inflates the cost: the window empty and then with the rows in.
static void BM_CallListMemory(benchmark::State &state)
{
    const QString path = CallLogFixture::path(int(state.range(0)));
    const QString bookDir = BookFixture::of(CallLogFixture::Contacts).dir.path();
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(), {QStringLiteral("--call-list-memory"), bookDir, path});
        if (!child.waitForFinished(300000) || child.exitCode() != 0)
            return state.SkipWithError("the measuring process failed");
        const QList<QByteArray> kib = child.readAllStandardOutput().trimmed().split(' ');
        if (kib.size() != 2)
            return state.SkipWithError("the measuring process gave no figures");
        const double empty = kib[0].toDouble() / 1024.0, withRows = kib[1].toDouble() / 1024.0;
        state.counters["rss_empty_MiB"] = empty;
        state.counters["rss_rows_MiB"] = withRows;
        state.counters["rss_added_MiB"] = withRows - empty;
    }
}
BENCHMARK(BM_CallListMemory)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The measuring process: prints the resident KiB of the program with an empty list, then
// with the call log's rows in it.
int measureCallListMemory(const QString &bookDir, const QString &callLog)
{
    ProgramWindow program(bookDir);
    program.waitForPaint();
    const qint64 empty = residentKiB();
    program.clearCallList();
    const ProgramWindow::LoadTimes times = program.loadCallLog(callLog);
    if (times.allRowsMs < 0)
        return 1;
    const qint64 withRows = residentKiB();
    std::printf("%lld %lld\n", static_cast<long long>(empty), static_cast<long long>(withRows));
    return 0;
}
