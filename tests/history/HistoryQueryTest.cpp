// The history as the history and statistics windows read it: every call of the daily logs and
// downloads, the filters, the statistics and the CSV export, over the small office fixture.
#include "OfficeLogs.h"
#include "history/HistoryCsv.h"
#include "history/HistoryFilter.h"
#include "history/HistoryIndex.h"
#include "history/HistoryStats.h"

#include <gtest/gtest.h>

namespace {

using Call = HistoryCalls::Call;
const QString Padaria = QStringLiteral("Padaria Central");
// The fixture writes this name with a single byte for each accented letter, and AllCalls expects
// the loader to give it back as this text.
const QString Jose = QString::fromUtf8("José Açaí");

// Days of December 2026, the month of OfficeLogs::Today (13 December 2026); the fixture's "dd-Dez"
// date fields resolve to this year.
QDate dec(int day)
{
    return QDate(2026, 12, day);
}

// Every call of the fixture, oldest first.
const QList<Call> AllCalls = {
    {dec(10), 23 * 60 + 59, 5, true, QStringLiteral("1155556666"), QStringLiteral("-")}, // from the download
    {dec(11), 9 * 60 + 5, 1, true, QStringLiteral("1133334444"), Padaria},
    {dec(11), 9 * 60 + 30, 2, false, QStringLiteral("1144445555"), Jose},
    {dec(11), 14 * 60 + 10, 1, true, QStringLiteral("551133334444"), Padaria},
    {dec(12), 10 * 60, 3, true, QStringLiteral("1199998888"), QStringLiteral("-")},
    {dec(12), 10 * 60 + 15, 2, true, QStringLiteral("1133334444"), Padaria}, // spread over two lines
    {dec(12), 18 * 60 + 45, 3, false, QStringLiteral("1199998888"), QStringLiteral("-")},
    {dec(13), 8 * 60, 1, true, QStringLiteral("1133334444"), Padaria},
    {dec(13), 8 * 60 + 30, 2, true, QStringLiteral("Privado"), QStringLiteral("-")},
    {dec(13), 12 * 60, 1, true, QStringLiteral("1144445555"), QStringLiteral("JOSE ACAI")},
};

// Turns the positions that HistoryFilter::apply returns into whole calls, so a filter's result can
// be compared with entries of AllCalls in the order apply gave them.
QList<Call> listOf(const HistoryCalls &calls, const std::vector<std::uint32_t> &positions)
{
    QList<Call> out;
    for (std::uint32_t i : positions)
        out.append(calls.call(i));
    return out;
}

// Takes positions into AllCalls, oldest first, and prepends each one, so the list comes out
// reversed: {1, 3} gives [AllCalls[3], AllCalls[1]], the newest-first order that filters return.
QList<Call> newestFirst(std::initializer_list<int> oldestFirstPositions)
{
    QList<Call> out;
    for (int i : oldestFirstPositions)
        out.prepend(AllCalls[i]);
    return out;
}

// The fixture folder plus an index read from it. logs is declared before index, so the files exist
// before the constructor body loads them.
struct Loaded {
    OfficeLogs logs;
    HistoryIndex index;
    explicit Loaded(bool millionEmptyLines = false)
        : logs(millionEmptyLines)
    {
        // The tests read calls() right after construction, so this load has to have read every
        // file by the time it returns.
        index.load(logs.dir.path(), OfficeLogs::Today);
    }
};

TEST(HistoryCalls, HoldsEveryCallOfTheDailyLogsAndDownloadsOnceOldestFirst)
{
    Loaded h;
    // calls() hands back the calls in a value that can be walked by position from 0 to size() - 1.
    const HistoryCalls calls = h.index.calls();
    QList<Call> all;
    for (std::size_t i = 0; i < calls.size(); ++i)
        all.append(calls.call(i));
    // Equality with AllCalls proves several things at once. The download's 08:00 call on the 13th
    // is held once, though log1213.idc also has it. The "X" line, the unclosed quote and the
    // "05----" date give no call. The record split over two lines in log1212.idc counts as one
    // call.
    EXPECT_EQ(all, AllCalls);
    // The download's call also reaches the caller card.
    EXPECT_EQ(h.index.last(QStringLiteral("1155556666")),
        (QList<HistoryIndex::Call> {{dec(10), 23 * 60 + 59, 5, true}}));
}

TEST(HistoryCalls, ADailyLogKeepsItsOrderOfLoggingAndADownloadGoesAmongItByTime)
{
    TempAppDir dir;
    // Builds one nine-field record. f3 fills the third and fourth fields, and the download below
    // passes "ND" there as the fixture's download does.
    const auto call = [](const char *number, const char *date, const char *time, const char *f3 = "") {
        return CallLogRecord {"R", "1", f3, f3, number, date, time, "--:--:--", "-"}.toLine();
    };
    // The clock was put back during the day: 16:45 was logged before 09:15.
    dir.write(QStringLiteral("log1212.idc"),
        call("1111111111", "12-Dez", "16:45") + call("2222222222", "12-Dez", "09:15"));
    // The download's name begins with day 12 and month 12, so its calls belong to the 12th, the
    // same day as the daily log above.
    dir.write(QStringLiteral("12121800.idc"),
        call("3333333333", "12-Dez", "17:00", "ND") + call("4444444444", "12-Dez", "08:00", "ND"));
    HistoryIndex index;
    index.load(dir.path(), OfficeLogs::Today);
    const HistoryCalls calls = index.calls();
    QStringList numbers;
    for (std::size_t i = 0; i < calls.size(); ++i)
        numbers.append(calls.number(i));
    // The logged order 16:45 then 09:15 is kept. The download's 08:00 call goes before both, being
    // earlier than each, and its 17:00 call goes last, being later than both.
    EXPECT_EQ(numbers, (QStringList {"4444444444", "1111111111", "2222222222", "3333333333"}));
}

TEST(HistoryCalls, DamagedUnreadableAndEmptyFilesAreCountedAndLeaveTheRestAlone)
{
    // Loaded(true) also writes log1209.idc, a million empty lines.
    Loaded h(true);
    // The million empty lines add no call: the count is still the fixture's ten.
    EXPECT_EQ(h.index.calls().size(), std::size_t(AllCalls.size()));
    // Not a call: the "X" direction, the line with open quotes, the download's date "05----".
    EXPECT_EQ(h.index.skipped(), (HistoryIndex::Skipped {1, 1, 3, 1}));
    // The dangling link log1210.idc is not counted among the files read.
    EXPECT_EQ(h.index.filesRead(), 5); // 3 daily logs, the empty one, the download
}

TEST(HistoryCalls, ASnapshotStaysAsItWasWhileLiveCallsComeIn)
{
    Loaded h;
    // Taken before add(), so the next checks show that a snapshot taken earlier keeps its size.
    const HistoryCalls before = h.index.calls();
    // A live record comes with the day it belongs to. Its "E" direction becomes false in the
    // fourth field of Call, as the expected call below shows.
    h.index.add({"E", "4", "", "", "1133334444", "13-Dez", "17:00", "--:--:--", "Padaria Central"}, dec(13));
    const HistoryCalls after = h.index.calls();
    EXPECT_EQ(before.size(), std::size_t(AllCalls.size()));
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.call(after.size() - 1),
        (Call {dec(13), 17 * 60, 4, false, QStringLiteral("1133334444"), Padaria}));
    // Newest first, the live call leads.
    HistoryFilter f;
    // These digits match 1133334444 and also 551133334444, which ends with them, so the result is
    // the fixture's calls 1, 3, 5 and 7 plus the live one.
    f.numberPart = QStringLiteral("33334444");
    const auto found = listOf(after, f.apply(after));
    ASSERT_EQ(found.size(), 5);
    EXPECT_EQ(found.first().minutes, 17 * 60);
    EXPECT_EQ(found.mid(1), newestFirst({1, 3, 5, 7}));
}

TEST(HistoryFilter, EachFilterAloneAndTogether)
{
    Loaded h;
    const HistoryCalls calls = h.index.calls();
    using P = HistoryFilter::Period;
    using D = HistoryFilter::Direction;
    // Each case names itself, sets some fields of a fresh filter, and lists the calls it expects,
    // newest first.
    const struct {
        const char *what;
        std::function<void(HistoryFilter &)> set;
        QList<Call> expected;
    } cases[] = {
        {"nothing set: every call, newest first", [](HistoryFilter &) {},
            newestFirst({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"today", [](HistoryFilter &f) { f.setPeriod(P::Today, OfficeLogs::Today); }, newestFirst({7, 8, 9})},
        {"last 7 days reach the download's call",
            [](HistoryFilter &f) { f.setPeriod(P::Last7Days, dec(16)); },
            newestFirst({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"last 7 days end before the 10th", [](HistoryFilter &f) { f.setPeriod(P::Last7Days, dec(17)); },
            newestFirst({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"this month", [](HistoryFilter &f) { f.setPeriod(P::ThisMonth, QDate(2027, 1, 2)); }, {}},
        {"a range given backwards", [](HistoryFilter &f) { f.setPeriod(P::Range, {}, dec(12), dec(11)); },
            newestFirst({1, 2, 3, 4, 5, 6})},
        {"made", [](HistoryFilter &f) { f.direction = D::Made; }, newestFirst({2, 6})},
        {"received on line 1",
            [](HistoryFilter &f) {
                f.direction = D::Received;
                f.setLine(1);
            },
            newestFirst({1, 3, 7, 9})},
        {"number with its punctuation", [](HistoryFilter &f) { f.numberPart = QStringLiteral("3333-4444"); },
            newestFirst({1, 3, 5, 7})},
        {"part of a number", [](HistoryFilter &f) { f.numberPart = QStringLiteral("9999-8"); },
            newestFirst({4, 6})},
        {"a number without digits, by its text",
            [](HistoryFilter &f) { f.numberPart = QStringLiteral("priv"); }, newestFirst({8})},
        {"a name without its accents", [](HistoryFilter &f) { f.namePart = QStringLiteral("acai"); },
            newestFirst({2, 9})},
        {"a name in other case, with accents",
            [](HistoryFilter &f) { f.namePart = QString::fromUtf8("  JOSÉ "); }, newestFirst({2, 9})},
        {"name and number and period together",
            [](HistoryFilter &f) {
                f.namePart = QStringLiteral("padaria");
                f.numberPart = QStringLiteral("1133334444");
                f.setPeriod(P::Range, {}, dec(12), dec(13));
            },
            newestFirst({5, 7})},
        {"nothing matches", [](HistoryFilter &f) { f.namePart = QStringLiteral("zzz"); }, {}},
    };
    // Each case gets a new HistoryFilter, so no setting carries over from the case before.
    for (const auto &c : cases) {
        HistoryFilter f;
        c.set(f);
        // Walking through some cases. Today (the 13th) gives 7, 8 and 9. Last7Days ending on the
        // 16th starts on the 10th, so call 0 is in; ending on the 17th starts on the 11th, so call
        // 0 is out. The range 12 back to 11 is read as the 11th to the 12th, giving calls 1 to 6.
        // The number part "9999-8" keeps only its digits, 99998, which match 1199998888 (calls 4
        // and 6).
        EXPECT_EQ(listOf(calls, f.apply(calls)), c.expected) << c.what;
    }
}

TEST(HistoryStats, CountsPerDayWeekdayHourLineAndTopNumbersReceivedAndMadeApart)
{
    Loaded h;
    // An empty Scope counts every call of the snapshot.
    const HistoryStats s = HistoryStats::compute(h.index.calls(), {});
    using C = HistoryStats::Counts;
    // Counts reads {received, made}: eight "R" calls, and the two "E" calls 2 and 6.
    EXPECT_EQ(s.total, (C {8, 2}));

    ASSERT_EQ(s.perDay.size(), 4u);
    // The 10th has call 0. The 11th has calls 1 and 3 received and call 2 made. The 12th has 4 and
    // 5 received and 6 made. The 13th has 7, 8 and 9, all received.
    const C days[] = {{1, 0}, {2, 1}, {2, 1}, {3, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.perDay[std::size_t(i)].day, dec(10 + i));
        EXPECT_EQ(s.perDay[std::size_t(i)].calls, days[i]) << i;
    }

    // [0] is Monday: Thursday 10th 23h, Friday 11th 9h twice (one made), Sunday 13th 8h twice.
    EXPECT_EQ(s.weekdayHour[3][23], (C {1, 0}));
    // weekdayHour is indexed [weekday from Monday = 0][hour]. Friday 11th at 9h holds 09:05
    // received and 09:30 made.
    EXPECT_EQ(s.weekdayHour[4][9], (C {1, 1}));
    // Saturday the 12th at 18h holds only the 18:45 made call.
    EXPECT_EQ(s.weekdayHour[5][18], (C {0, 1}));
    EXPECT_EQ(s.weekdayHour[6][8], (C {2, 0}));
    int sum = 0;
    for (const auto &day : s.weekdayHour)
        for (const C &c : day)
            sum += c.total();
    // Each of the ten calls falls in exactly one weekday and hour cell, so the cells add up to the
    // total.
    EXPECT_EQ(sum, 10);

    ASSERT_EQ(s.perLine.size(), 4u);
    EXPECT_EQ(s.perLine[0].line, 1);
    EXPECT_EQ(s.perLine[0].calls, (C {4, 0}));
    EXPECT_EQ(s.perLine[3].line, 5);

    // The same last 8 digits are one number; its name is the last one known; Privado has no number.
    ASSERT_EQ(s.top.size(), 4u);
    // Calls 1, 3, 5 and 7 all end in 33334444, so 551133334444 joins 1133334444 as one number, and
    // the entry shows 1133334444.
    EXPECT_EQ(s.top[0].number, QStringLiteral("1133334444"));
    EXPECT_EQ(s.top[0].name, Padaria);
    EXPECT_EQ(s.top[0].calls, (C {4, 0}));
    EXPECT_EQ(s.top[1].number, QStringLiteral("1144445555"));
    // Call 9 (JOSE ACAI) is later than call 2 (José Açaí), so its name is the one kept; the number
    // has one call received and one made.
    EXPECT_EQ(s.top[1].name, QStringLiteral("JOSE ACAI"));
    EXPECT_EQ(s.top[1].calls, (C {1, 1}));
    EXPECT_EQ(s.top[2].number, QStringLiteral("1199998888"));
    EXPECT_EQ(s.top[2].name, QStringLiteral("-"));
    EXPECT_EQ(s.top[3].number, QStringLiteral("1155556666"));
}

TEST(HistoryStats, APeriodAndLinesNarrowEveryStatistic)
{
    Loaded h;
    // Scope is {from, to, lines}. An empty lines set counts every line, as the earlier empty Scope
    // shows.
    HistoryStats::Scope scope {dec(9), dec(12), {}};
    scope.lines.set(2);
    scope.lines.set(3);
    const HistoryStats s = HistoryStats::compute(h.index.calls(), scope);
    EXPECT_EQ(s.total, (HistoryStats::Counts {2, 2}));
    // The days of the period that calls reach, the empty 10th kept inside them.
    ASSERT_EQ(s.perDay.size(), 2u);
    EXPECT_EQ(s.perDay[0].day, dec(11));
    ASSERT_EQ(s.perLine.size(), 2u);
    // The numbers are 1144445555, 1199998888 and 1133334444.
    EXPECT_EQ(s.top.size(), 3u);

    HistoryStats::Scope gap {dec(9), dec(13), {}};
    gap.lines.set(5);
    gap.lines.set(2);
    const HistoryStats g = HistoryStats::compute(h.index.calls(), gap);
    ASSERT_EQ(g.perDay.size(), 4u); // 10th to 13th, the 11th with one call, the 12th with one
    EXPECT_EQ(g.perDay[1].calls.total(), 1);

    const HistoryStats none = HistoryStats::compute(h.index.calls(), {dec(1), dec(2), {}});
    EXPECT_TRUE(none.perDay.empty());
    EXPECT_TRUE(none.top.empty());
    // With no calls in the scope, the weekday by hour table still has its seven weekday rows.
    EXPECT_EQ(none.weekdayHourTable(true).rows.size(), 7);
}

TEST(HistoryStats, TopKeepsTwentyNumbersMostCallsFirst)
{
    TempAppDir dir;
    QByteArray bytes;
    for (int n = 1; n <= 25; ++n) {
        for (int c = 0; c < n; ++c) {
            // Number n is zero-padded to two digits and gets n calls, so 1133000025 has 25 calls
            // and 1133000001 has one.
            bytes += CallLogRecord {"R", "1", "", "",
                QStringLiteral("11330000%1").arg(n, 2, 10, QLatin1Char('0')), "13-Dez", "10:00", "--:--:--",
                "-"}
                         .toLine();
        }
    }
    dir.write(QStringLiteral("log1213.idc"), bytes);
    HistoryIndex index;
    index.load(dir.path(), OfficeLogs::Today);
    const HistoryStats s = HistoryStats::compute(index.calls(), {});
    ASSERT_EQ(s.top.size(), 20u);
    EXPECT_EQ(s.top.front().number, QStringLiteral("1133000025"));
    EXPECT_EQ(s.top.front().calls.received, 25);
    // Only the twenty numbers with the most calls stay: 25 down to 6, so the last kept is
    // 1133000006.
    EXPECT_EQ(s.top.back().number, QStringLiteral("1133000006"));
    // topTable takes the number's formatter, which these brackets make visible in the row.
    const StatsTable t = s.topTable([](const QString &n) { return u'<' + n + u'>'; });
    // A row holds rank, the formatted number, name, received, made and total.
    EXPECT_EQ(t.rows.first(), (QStringList {"1", "<1133000025>", "-", "25", "0", "25"}));
}

TEST(HistoryCsv, QuotesOnlyWhatNeedsItAndWritesUtf8WithCrLf)
{
    const struct {
        QString text;
        QByteArray field;
    } cases[] = {
        {QStringLiteral("Padaria"), "Padaria"},
        {QStringLiteral("Silva, Ana"), "\"Silva, Ana\""},
        {QStringLiteral("O \"Bar\""), "\"O \"\"Bar\"\"\""},
        {QStringLiteral("a\r\nb"), "\"a\r\nb\""},
        {QStringLiteral(" lado"), "\" lado\""},
        {Jose,
            "Jos\xc3\xa9 A\xc3\xa7"
            "a\xc3\xad"},
        {QString(), ""},
        {QStringLiteral("-"), "-"}, // the unknown name stays as logged
        {QStringLiteral("=HYPERLINK(\"x\")"), "\"'=HYPERLINK(\"\"x\"\")\""}, // never a formula
        {QStringLiteral("+5511"), "'+5511"},
        {QStringLiteral("-2+3"), "'-2+3"},
        {QStringLiteral("@SUM(A1)"), "'@SUM(A1)"},
    };
    // The cases show the rules. A comma, a quote, CR/LF or a leading space makes the field quoted,
    // and inner quotes are doubled. Text starting with =, +, - or @ gets a leading apostrophe,
    // except the lone "-". The HYPERLINK case gets both, since it also holds quotes.
    for (const auto &c : cases)
        EXPECT_EQ(HistoryCsv::field(c.text), c.field) << c.text.toStdString();

    Loaded h;
    const HistoryCalls calls = h.index.calls();
    HistoryFilter f;
    // "acai" matches calls 2 and 9, and the export lists them newest first.
    f.namePart = QStringLiteral("acai");
    // The number as the log keeps it, for a program that reads the file, then as people write it.
    EXPECT_EQ(HistoryCsv::calls(calls, f.apply(calls)),
        QByteArray("\xEF\xBB\xBF"
                   "Data,Hora,Tipo,Linha,N\xc3\xbamero,N\xc3\xbamero formatado,Nome\r\n"
                   "13/12/2026,12:00,Recebida,1,1144445555,(11) 4444-5555,JOSE ACAI\r\n"
                   "11/12/2026,09:30,Efetuada,2,1144445555,(11) 4444-5555,Jos\xc3\xa9 A\xc3\xa7"
                   "a\xc3\xad\r\n"));
    // A number of another shape is written as sent, whatever the formatted column makes of it.
    const QList<QByteArray> all = HistoryCsv::calls(calls, HistoryFilter().apply(calls)).split('\n');
    // Splitting on '\n' leaves each line's '\r', so the checks match by prefix.
    for (const QByteArray start : {QByteArray("13/12/2026,08:30,Recebida,2,Privado,Privado,-"),
             QByteArray("11/12/2026,14:10,Recebida,1,551133334444,")}) {
        // Each prefix has to appear on exactly one exported line: Privado is written as sent in
        // both number columns.
        EXPECT_EQ(
            std::count_if(all.begin(), all.end(), [&](const QByteArray &l) { return l.startsWith(start); }),
            1)
            << start.toStdString();
    }

    const HistoryStats s = HistoryStats::compute(calls, {dec(12), dec(12), {}});
    EXPECT_EQ(HistoryCsv::table(s.lineTable()),
        QByteArray("\xEF\xBB\xBFLinha,Recebidas,Efetuadas,Total\r\n2,1,0,1\r\n3,1,1,2\r\n"));
}

TEST(HistoryIndex, DayOfADownloadAndOfItsDateFields)
{
    // A download's name starts with day and month, then an hour.
    EXPECT_EQ(HistoryIndex::dayOfDownload(QStringLiteral("13121600.idc"), dec(13)), dec(13));
    // The 14th of December is after today (the 13th), so it is taken as last year's.
    EXPECT_EQ(HistoryIndex::dayOfDownload(QStringLiteral("14121600.idc"), dec(13)), QDate(2025, 12, 14));
    // Names with a bad hour (25) or day (32), and daily-log names, give an invalid date.
    EXPECT_FALSE(HistoryIndex::dayOfDownload(QStringLiteral("13122500.idc"), dec(13)).isValid()); // hour 25
    EXPECT_FALSE(HistoryIndex::dayOfDownload(QStringLiteral("32121600.idc"), dec(13)).isValid());
    EXPECT_FALSE(HistoryIndex::dayOfDownload(QStringLiteral("log12131.idc"), dec(13)).isValid());
    // A download of 2 January holds calls of December: last year's.
    EXPECT_EQ(HistoryIndex::dayOfDateField("30-Dez", QDate(2027, 1, 2)), dec(30));
    EXPECT_EQ(HistoryIndex::dayOfDateField("02-Jan", QDate(2027, 1, 2)), QDate(2027, 1, 2));
    EXPECT_FALSE(HistoryIndex::dayOfDateField("05----", dec(13)).isValid());
    // The day must have two digits; "5-Dez" is refused.
    EXPECT_FALSE(HistoryIndex::dayOfDateField("5-Dez", dec(13)).isValid());
}

} // namespace
