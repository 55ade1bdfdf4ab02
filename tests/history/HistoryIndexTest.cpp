#include "history/HistoryIndex.h"
#include "history/HistoryDestination.h"
#include "history/OfficeLogs.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <semaphore>

namespace {

const QDate Today(2026, 12, 13);

QByteArray logLine(const char *dir, int line, const QString &number, const QString &time)
{
    CallLogRecord r {QString::fromLatin1(dir), QString::number(line), QString(), QString(), number,
        QStringLiteral("01-Dez"), time, QStringLiteral("--:--:--"), QStringLiteral("-")};
    return r.toLine();
}

QString hhmm(int minutes)
{
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Ten daily logs (05 Jan, 05 to 13 Dec), three calls of 1133334444 in each between other numbers;
// the newest file name is not the highest: log0105 is 5 Jan of this year, older than December.
struct TenDays {
    TempAppDir dir;
    QList<HistoryIndex::Call> expectedNewestFirst;

    TenDays()
    {
        QList<HistoryIndex::Call> all;
        for (int i = 0; i < 10; ++i) {
            const QDate day = i == 0 ? QDate(2026, 1, 5) : QDate(2026, 12, 4 + i);
            QByteArray bytes;
            for (int c = 0; c < 3; ++c) {
                const int minutes = 600 + c * 7;
                const bool received = c != 1;
                // The same number as the device may send it: with and without the area codes.
                const QString number = c == 2 ? QStringLiteral("551133334444") : QStringLiteral("1133334444");
                bytes += logLine("R", 3, QStringLiteral("1144445555"), hhmm(minutes - 1));
                bytes += logLine(received ? "R" : "E", c + 1, number, hhmm(minutes));
                all.append({day, minutes, c + 1, received});
            }
            dir.write(QStringLiteral("log%1.idc").arg(day.toString(QStringLiteral("MMdd"))), bytes);
        }
        std::reverse(all.begin(), all.end());
        expectedNewestFirst = all.mid(0, 20);
    }
};

TEST(HistoryIndex, ListsTheNewestTwentyOfThirtyCallsOverTenDailyLogsInOrder)
{
    TenDays days;
    HistoryIndex index;
    index.load(days.dir.path(), Today);
    EXPECT_EQ(index.filesRead(), 10);
    EXPECT_EQ(index.size(), 60u);
    const auto calls = index.last(QStringLiteral("1133334444"));
    ASSERT_EQ(calls.size(), 20);
    EXPECT_EQ(calls, days.expectedNewestFirst);
    EXPECT_EQ(calls.first().dateText(), QStringLiteral("13-Dez"));
    EXPECT_EQ(calls.first().timeText(), QStringLiteral("10:14"));
    // The lookup's rule: the last 8 digits, whatever comes before them.
    EXPECT_EQ(index.last(QStringLiteral("(011) 3333-4444")), days.expectedNewestFirst);
    EXPECT_EQ(index.last(QStringLiteral("1133334444"), 100).size(), 30);
}

TEST(HistoryIndex, ANumberWithoutCallsHasNoHistory)
{
    TenDays days;
    HistoryIndex index;
    index.load(days.dir.path(), Today);
    EXPECT_TRUE(index.last(QStringLiteral("1199998888")).isEmpty());
    EXPECT_TRUE(index.last(QStringLiteral("33334444")).size() == 20); // same last 8 digits
    EXPECT_TRUE(index.last(QStringLiteral("3334444")).isEmpty()); // only 7 of them
    EXPECT_TRUE(index.last(QString()).isEmpty());
    EXPECT_TRUE(index.last(QStringLiteral("Privado")).isEmpty());
}

TEST(HistoryIndex, SkipsAndCountsDamagedLinesAndForeignFiles)
{
    TempAppDir dir;
    QByteArray bytes;
    bytes += logLine("R", 1, QStringLiteral("1133334444"), QStringLiteral("09:00"));
    bytes
        += "\"R\",\"1\",\"\",\"\",\"1133334444\",\"13-Dez\",\"99:99\",\"--:--:--\",\"-\"\r\n"; // no such time
    bytes
        += "\"X\",\"1\",\"\",\"\",\"1133334444\",\"13-Dez\",\"09:01\",\"--:--:--\",\"-\"\r\n"; // no direction
    bytes += logLine("E", 2, QStringLiteral("1133334444"), QStringLiteral("09:02"));
    // Too few fields, and the next line starts a record of its own: both are damaged.
    static const char junk[] = "\x00\x01\xff\xfe binary junk, without \"quotes\r\n";
    bytes += QByteArray(junk, sizeof junk - 1);
    bytes += "\"R\",\"1\",\"\",\"\",\"113333"; // torn by a power cut: too few fields
    dir.write(QStringLiteral("log1213.idc"), bytes);
    dir.write(QStringLiteral("logbook.idc"),
        logLine("R", 1, QStringLiteral("1133334444"), QStringLiteral("08:00")));
    dir.write(QStringLiteral("log1332.idc"),
        logLine("R", 1, QStringLiteral("1133334444"), QStringLiteral("08:00")));
    dir.write(QStringLiteral("12130900.idc"),
        logLine("R", 1, QStringLiteral("1133334444"), QStringLiteral("08:00")));

    HistoryIndex index;
    index.load(dir.path(), Today);
    EXPECT_EQ(index.filesRead(), 1);
    EXPECT_EQ(index.foreignFiles(), 2); // logbook, log1332; "12130900" is no download (month 13)
    EXPECT_EQ(index.damagedLines(), 4); // the bad time, no direction, the junk, the torn end
    const auto calls = index.last(QStringLiteral("1133334444"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], (HistoryIndex::Call {Today, 9 * 60 + 2, 2, false}));
    EXPECT_EQ(calls[1], (HistoryIndex::Call {Today, 9 * 60, 1, true}));
}

TEST(HistoryIndex, CallsLoggedAfterTheLoadComeFirst)
{
    TenDays days;
    HistoryIndex index;
    index.load(days.dir.path(), Today);
    HistoryDestination destination(index);
    CallEvent call;
    call.record = {"E", "7", "", "", "1133334444", "14-Dez", "08:30", "--:--:--", "Ana"};
    call.when = QDateTime(Today.addDays(1), QTime(8, 30));
    EXPECT_TRUE(destination.deliver(call));
    call.record.number = QStringLiteral("1155556666");
    EXPECT_TRUE(destination.deliver(call));

    const auto calls = index.last(QStringLiteral("1133334444"));
    ASSERT_EQ(calls.size(), 20);
    EXPECT_EQ(calls[0], (HistoryIndex::Call {Today.addDays(1), 8 * 60 + 30, 7, false}));
    EXPECT_EQ(calls.mid(1), days.expectedNewestFirst.mid(0, 19));
    EXPECT_EQ(index.last(QStringLiteral("1155556666")).size(), 1);

    // A call the office network brings a day late comes after today's, by when it was made.
    call.record.number = QStringLiteral("1133334444");
    call.record.time = QStringLiteral("18:00");
    call.when = QDateTime(Today, QTime(18, 0));
    EXPECT_TRUE(destination.deliver(call));
    const auto withLate = index.last(QStringLiteral("1133334444"));
    EXPECT_EQ(withLate[0].day, Today.addDays(1));
    EXPECT_EQ(withLate[1], (HistoryIndex::Call {Today, 18 * 60, 7, false}));
}

// The watcher of the history window asks folderChanged() at each change of the folder, most of
// them the latest call's temp.txt: only call files that came, went or (downloads) were written
// again count; a daily log that grew with this program's own calls does not.
TEST(HistoryIndex, FolderChangedOnlyForOtherCallFiles)
{
    TempAppDir dir;
    dir.write(QStringLiteral("log1213.idc"), logLine("R", 1, QStringLiteral("1133334444"), hhmm(600)));
    dir.write(QStringLiteral("13120900.idc"), logLine("R", 1, QStringLiteral("1133334444"), hhmm(500)));
    HistoryIndex index;
    index.load(dir.path(), Today);
    EXPECT_FALSE(index.folderChanged());

    dir.write(QStringLiteral("temp.txt"), "x");
    dir.write(QStringLiteral("log1213.idc"),
        dir.read(QStringLiteral("log1213.idc")) + logLine("R", 2, QStringLiteral("1155556666"), hhmm(610)));
    EXPECT_FALSE(index.folderChanged());

    struct Case {
        const char *what;
        QString name;
        QByteArray bytes; // empty: the file is removed
    };
    const Case cases[] = {
        {"a new download", QStringLiteral("13121700.idc"), logLine("R", 1, QStringLiteral("1"), hhmm(1))},
        {"a download written again", QStringLiteral("13120900.idc"),
            logLine("R", 1, QStringLiteral("12"), hhmm(2))},
        {"a new daily log", QStringLiteral("log1212.idc"), logLine("R", 1, QStringLiteral("1"), hhmm(1))},
        {"a daily log removed", QStringLiteral("log1213.idc"), {}},
    };
    for (const Case &c : cases) {
        index.load(dir.path(), Today);
        if (c.bytes.isEmpty())
            QFile::remove(dir.file(c.name));
        else
            dir.write(c.name, c.bytes);
        EXPECT_TRUE(index.folderChanged()) << c.what;
    }
}

// A reload reads what came since; a live call already in today's daily log counts once, and one
// the daily log could not keep is not lost.
TEST(HistoryIndex, ReloadReadsNewFilesAndKeepsLiveCallsNoFileHolds)
{
    TempAppDir dir;
    dir.write(QStringLiteral("log1213.idc"), logLine("R", 1, QStringLiteral("1133334444"), hhmm(600)));
    HistoryIndex index;
    index.load(dir.path(), Today);
    CallLogRecord logged {"R", "2", "", "", "1155556666", "13-Dez", hhmm(610), "--:--:--", "-"};
    index.add(logged, Today);
    dir.write(QStringLiteral("log1213.idc"), dir.read(QStringLiteral("log1213.idc")) + logged.toLine());
    index.add({"E", "3", "", "", "1177778888", "13-Dez", hhmm(620), "--:--:--", "Ana"}, Today);
    dir.write(QStringLiteral("13121700.idc"), logLine("R", 4, QStringLiteral("1199990000"), hhmm(700)));
    ASSERT_EQ(index.size(), 3u);

    index.reload(Today);
    EXPECT_EQ(index.size(), 4u);
    EXPECT_EQ(index.last(QStringLiteral("1155556666")).size(), 1);
    EXPECT_EQ(index.last(QStringLiteral("1199990000")).size(), 1);
    ASSERT_EQ(index.last(QStringLiteral("1177778888")).size(), 1);
    EXPECT_EQ(index.calls().call(index.size() - 1).name, QStringLiteral("Ana"));
    EXPECT_FALSE(index.folderChanged());
}

std::vector<HistoryCalls::Call> everyCall(const HistoryIndex &index)
{
    const HistoryCalls calls = index.calls();
    std::vector<HistoryCalls::Call> all;
    for (std::size_t i = 0; i < calls.size(); ++i)
        all.push_back(calls.call(i));
    return all;
}

// Turns the event loop until the worker's load is in (at most 10 s).
void waitForLoad(const HistoryIndex &index)
{
    QElapsedTimer waited;
    waited.start();
    while (index.isLoading() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The start's load on a worker makes the same index as one in place, over files with every
// kind of fault: the same calls in the same order, the same lookups and the same sentence of
// what was left out.
TEST(HistoryIndex, ALoadOnTheWorkerEqualsOneInPlace)
{
    OfficeLogs logs;
    HistoryIndex inPlace;
    inPlace.load(logs.dir.path(), OfficeLogs::Today);
    HistoryIndex worked;
    int loadedSignals = 0;
    QObject::connect(&worked, &HistoryIndex::loaded, [&] { ++loadedSignals; });
    worked.startLoad(logs.dir.path(), OfficeLogs::Today);
    waitForLoad(worked);
    ASSERT_FALSE(worked.isLoading());
    EXPECT_EQ(loadedSignals, 1);
    ASSERT_EQ(inPlace.size(), 10u);
    EXPECT_EQ(everyCall(worked), everyCall(inPlace));
    EXPECT_EQ(worked.skipped(), inPlace.skipped());
    EXPECT_EQ(worked.filesRead(), inPlace.filesRead());
    EXPECT_EQ(worked.last(QStringLiteral("1133334444")), inPlace.last(QStringLiteral("1133334444")));
    EXPECT_FALSE(worked.folderChanged());
}

// Calls come while the worker is held back: the window's thread never waits, and each call is
// in the finished index once, whether its daily log was written before the worker read it or
// not, and also when no file holds it.
TEST(HistoryIndex, CallsDeliveredDuringTheLoadAreInItOnce)
{
    TenDays days;
    HistoryIndex atStart;
    atStart.load(days.dir.path(), Today);

    HistoryIndex index;
    std::binary_semaphore mayRead(0);
    index.setBeforeWorkerReads([&] { mayRead.acquire(); });
    index.startLoad(days.dir.path(), Today);
    EXPECT_TRUE(index.isLoading());
    EXPECT_FALSE(index.folderChanged());

    HistoryDestination destination(index);
    const auto deliver = [&](const char *number, const QDateTime &when, const char *logName) {
        CallEvent call;
        call.record = {"R", "5", "", "", number, "", when.toString(QStringLiteral("hh:mm")), "--:--:--", "-"};
        call.when = when;
        if (logName) // the daily log was written first, as the call pipeline does
            days.dir.write(
                QLatin1String(logName), days.dir.read(QLatin1String(logName)) + call.record.toLine());
        EXPECT_TRUE(destination.deliver(call));
    };
    deliver("1122220001", QDateTime(Today, QTime(15, 0)), "log1213.idc"); // a live call
    deliver("1122220002", QDateTime(Today.addDays(-1), QTime(23, 0)), "log1212.idc"); // a late one
    deliver("1122220003", QDateTime(Today, QTime(15, 5)), nullptr); // its log could not be written
    // Meanwhile the index answers with what came since start.
    EXPECT_EQ(index.size(), 3u);
    EXPECT_EQ(index.last(QStringLiteral("1122220001")).size(), 1);
    EXPECT_TRUE(index.last(QStringLiteral("1133334444")).isEmpty());

    mayRead.release();
    waitForLoad(index);
    ASSERT_FALSE(index.isLoading());
    EXPECT_EQ(index.size(), atStart.size() + 3);
    for (const char *number : {"1122220001", "1122220002", "1122220003"})
        EXPECT_EQ(index.last(QString::fromLatin1(number)).size(), 1) << number;
    EXPECT_EQ(index.last(QStringLiteral("1133334444")), atStart.last(QStringLiteral("1133334444")));
    // The calls from the files come first, in the order an in-place load gives them.
    auto calls = everyCall(index);
    const auto before = everyCall(atStart);
    ASSERT_GE(calls.size(), before.size());
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                    [](const HistoryCalls::Call &c) { return c.number.startsWith(QLatin1String("112222")); }),
        calls.end());
    EXPECT_EQ(calls, before);

    // A later reload (the window's "Atualizar") still counts each once.
    index.reload(Today);
    EXPECT_EQ(index.size(), atStart.size() + 3);
}

TEST(HistoryIndex, DayOfADailyLogIsTheLatestOneNotAfterToday)
{
    const struct {
        const char *name;
        QDate expected;
    } cases[] = {
        {"log1213.idc", QDate(2026, 12, 13)},
        {"log1214.idc", QDate(2025, 12, 14)}, // tomorrow's name is last year's file
        {"log0101.idc", QDate(2026, 1, 1)},
        {"log0229.idc", QDate(2024, 2, 29)}, // the last leap year
        {"log0230.idc", QDate()}, // no such day
        {"log13.idc", QDate()}, // too short
        {"LOG1213.IDC", QDate()}, // not the program's spelling
        {"log1213.idc.bak", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HistoryIndex::dayOfFile(QString::fromLatin1(c.name), Today), c.expected) << c.name;
}

} // namespace
