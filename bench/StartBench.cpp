// The program started in a folder holding five years of daily logs (1000 calls a day; each
// day of the year's log holds that day of every year, as the program appends to it) and the
// phone book of 100 000 contacts, beside the same start without call files: the time from
// start until a first live call has been listed, logged, named and added to the history.
// The history is read in the background meanwhile: how long it takes is a counter.
#include "BenchData.h"
#include "BookFixture.h"
#include "CallLogFixture.h"
#include "ProgramWindow.h"

#include "calllog/CallEvent.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int Years = 5;
constexpr int DaysOfTheYear = 365;
constexpr int CallsPerDay = 1000;

struct FiveYearsOfLogs {
    QTemporaryDir dir;

    FiveYearsOfLogs()
    {
        const QList<BenchData::Contact> &contacts = BookFixture::of(CallLogFixture::Contacts).contacts;
        const QString day = dir.filePath(QStringLiteral("day.tmp"));
        const QDate today = QDate::currentDate();
        for (int d = 0; d < DaysOfTheYear; ++d) {
            QByteArray bytes;
            for (int y = 0; y < Years; ++y) {
                BenchData::writeCallLog(day, CallsPerDay, contacts, quint32(d * Years + y));
                QFile file(day);
                file.open(QIODevice::ReadOnly);
                bytes += file.readAll();
            }
            QFile log(dir.filePath(
                QStringLiteral("log%1.idc").arg(today.addDays(-d).toString(QStringLiteral("MMdd")))));
            log.open(QIODevice::WriteOnly);
            log.write(bytes);
        }
        QFile::remove(day);
    }
};

void BM_StartWithHistory(benchmark::State &state, bool withLogs)
{
    static FiveYearsOfLogs *logs = nullptr;
    if (withLogs && !logs)
        logs = new FiveYearsOfLogs; // kept to the end of the run
    const BookFixture &book = BookFixture::of(CallLogFixture::Contacts);
    const BenchData::Contact &contact = book.contacts[1234];
    double historyMs = 0;
    double loadingAtReady = 0;
    for (auto _ : state) {
        ProgramWindow program(book.dir.path(), withLogs ? logs->dir.path() : QString());
        ProgramState &s = program.state();
        QElapsedTimer clock;
        clock.start();
        // The first call, named as the device's lookup names it, through every destination.
        CallEvent call;
        call.when = QDateTime::currentDateTime();
        call.record = {QStringLiteral("R"), QStringLiteral("1"), QString(), QString(), contact.number,
            QStringLiteral("14-Dez"), call.when.toString(QStringLiteral("hh:mm")), QStringLiteral("--:--:--"),
            s.phoneBook.lookupName(contact.number)};
        s.callPipeline.deliver(call);
        const double readyMs = program.startMs() + double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(readyMs / 1e3);
        if (call.record.name != contact.name || s.history.last(contact.number).isEmpty()
            || s.callList.rowCount() != 1)
            return state.SkipWithError("the first call was not named, listed or kept in the history");
        loadingAtReady += s.history.isLoading() ? 1 : 0;
        // Not part of the start: how long the history takes to come in behind it.
        if (s.history.isLoading()) {
            QEventLoop wait;
            QObject::connect(&s.history, &HistoryIndex::loaded, &wait, &QEventLoop::quit);
            wait.exec();
        }
        historyMs += program.startMs() + double(clock.nsecsElapsed()) / 1e6;
        if (withLogs && s.history.size() != std::size_t(Years * DaysOfTheYear * CallsPerDay + 1))
            return state.SkipWithError("the history does not hold every call");
    }
    state.counters["history_ready_ms"] = benchmark::Counter(historyMs, benchmark::Counter::kAvgIterations);
    state.counters["history_loading_at_ready"]
        = benchmark::Counter(loadingAtReady, benchmark::Counter::kAvgIterations);
}

// Named for their fixture's size: the days of logs times the calls of each day.
const bool registered = [] {
    benchmark::RegisterBenchmark("BM_StartWithHistory/1825x1000", BM_StartWithHistory, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_StartWithHistory/0x0", BM_StartWithHistory, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
