// The call history index built from a year of daily logs against the bare reading and
// splitting of the same files, the last 20 calls of one number from the built index, and the
// history and statistics windows' work over the year: a name filter and every statistic.
#include "calllog/CallLogRecord.h"
#include "history/HistoryFilter.h"
#include "history/HistoryIndex.h"
#include "history/HistoryStats.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

constexpr int Days = 365;
constexpr int CallsPerDay = 1000;
const QDate Today(2026, 12, 13);

// A year of daily logs, written once per run: calls from 20 000 numbers, one of them
// (1133334444) calling a few times a day; half the calls with one of 5 000 names (accents in
// some), the others with "-".
struct YearOfLogs {
    QTemporaryDir dir;
    QStringList paths;

    YearOfLogs()
    {
        QRandomGenerator rng(7);
        for (int d = 0; d < Days; ++d) {
            const QDate day = Today.addDays(-d);
            const QString path
                = dir.filePath(QStringLiteral("log%1.idc").arg(day.toString(QStringLiteral("MMdd"))));
            QByteArray bytes;
            for (int i = 0; i < CallsPerDay; ++i) {
                const int minute = i * 1440 / CallsPerDay;
                const int n = int(rng.bounded(20000));
                const QString number
                    = i % 200 == 0 ? QStringLiteral("1133334444") : QStringLiteral("11%1").arg(30000000 + n);
                static const QString kinds[] = {QStringLiteral("Padaria"), QStringLiteral("Açougue"),
                    QStringLiteral("Farmácia"), QStringLiteral("Oficina"), QStringLiteral("Escritório")};
                const QString name = QStringLiteral("%1 São %2").arg(kinds[n % 5]).arg(n % 5000);
                CallLogRecord r {rng.bounded(4) ? QStringLiteral("R") : QStringLiteral("E"),
                    QString::number(1 + rng.bounded(40)), QString(), QString(), number,
                    QStringLiteral("05-Dez"),
                    QStringLiteral("%1:%2")
                        .arg(minute / 60, 2, 10, QLatin1Char('0'))
                        .arg(minute % 60, 2, 10, QLatin1Char('0')),
                    QStringLiteral("--:--:--"), i % 2 ? name : QStringLiteral("-")};
                bytes += r.toLine();
            }
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            paths.append(path);
        }
    }
};

YearOfLogs &yearOfLogs()
{
    static YearOfLogs logs;
    return logs;
}

void BM_HistoryPlainRead(benchmark::State &state)
{
    const YearOfLogs &logs = yearOfLogs();
    for (auto _ : state) {
        qsizetype lines = 0;
        for (const QString &path : logs.paths) {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            lines += file.readAll().split('\n').size();
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetItemsProcessed(state.iterations() * Days * CallsPerDay);
}

void BM_HistoryIndex(benchmark::State &state)
{
    const YearOfLogs &logs = yearOfLogs();
    for (auto _ : state) {
        HistoryIndex index;
        index.load(logs.dir.path(), Today);
        benchmark::DoNotOptimize(index.size());
    }
    state.SetItemsProcessed(state.iterations() * Days * CallsPerDay);
}

void BM_HistoryLookup(benchmark::State &state)
{
    HistoryIndex index;
    index.load(yearOfLogs().dir.path(), Today);
    for (auto _ : state) {
        const auto calls = index.last(QStringLiteral("1133334444"));
        benchmark::DoNotOptimize(calls.size());
    }
}

// "Histórico de chamadas": the calls whose name holds "acougue" (any accent, any case), newest
// first, over the year's 365 000 calls.
void BM_HistoryFilter(benchmark::State &state)
{
    HistoryIndex index;
    index.load(yearOfLogs().dir.path(), Today);
    const HistoryCalls calls = index.calls();
    HistoryFilter filter;
    filter.namePart = QStringLiteral("ACOUGUE sao 12");
    std::size_t found = 0;
    for (auto _ : state) {
        found = filter.apply(calls).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * std::int64_t(calls.size()));
}

// "Estatísticas" over the year: per day, weekday and hour, line and the top 20 numbers, and
// the tables behind the charts.
void BM_Statistics(benchmark::State &state)
{
    HistoryIndex index;
    index.load(yearOfLogs().dir.path(), Today);
    const HistoryCalls calls = index.calls();
    for (auto _ : state) {
        const HistoryStats stats = HistoryStats::compute(calls, {});
        const StatsTable tables[] = {stats.dayTable(), stats.weekdayHourTable(true),
            stats.weekdayHourTable(false), stats.lineTable(), stats.topTable()};
        benchmark::DoNotOptimize(tables);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(calls.size()));
}

// Named for their fixture's size: a year of days times the calls of each day.
const bool registered = [] {
    benchmark::RegisterBenchmark("BM_HistoryPlainRead/365x1000", BM_HistoryPlainRead)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HistoryIndex/365x1000", BM_HistoryIndex)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HistoryLookup", BM_HistoryLookup)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_HistoryFilter/365000", BM_HistoryFilter)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Statistics/365000", BM_Statistics)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
