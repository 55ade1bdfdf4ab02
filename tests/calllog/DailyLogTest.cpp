#include "calllog/DailyLog.h"

#include "calllog/CallLogReader.h"

#include "common/Clock.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

CallLogRecord call(const QString &number, const QString &time)
{
    return {"R", "11", "", "", number, "05-Dez", time, "--:--:--", "-"};
}

TEST(DailyLog, TwoCallsAppendTwoLinesAndTempHoldsOnlyTheSecond)
{
    TempAppDir dir;
    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
    // A record already in the day's log from an earlier year stays: the log is only appended.
    dir.write("log1205.idc", call("99", "08:00").toLine());
    DailyLog log(dir.path(), clock);

    EXPECT_TRUE(log.append(call("1133334444", "14:07")));
    EXPECT_TRUE(log.append(call("2244", "14:08")));

    EXPECT_EQ(log.TargetFile(), dir.file("log1205.idc"));
    EXPECT_EQ(dir.read("log1205.idc"),
        call("99", "08:00").toLine() + call("1133334444", "14:07").toLine() + call("2244", "14:08").toLine());
    EXPECT_EQ(dir.read("temp.txt"), call("2244", "14:08").toLine());
}

TEST(DailyLog, ATornLastLineReadsAsARowOfItsOwnAndTheCallsAfterItWhole)
{
    // A power cut during an append leaves the day's last line cut anywhere.
    const QByteArray whole = call("99", "08:00").toLine();
    const QByteArray cut = call("1133334444", "09:00").toLine();
    const struct {
        int keep;
        const char *firstField; // of the torn row
        const char *number; // of the torn row
    } cases[] = {
        {1, "", ""}, // a lone opening quote
        {20, "R", "1133"}, // inside the number's quotes
        {28, "R", "1133334444"}, // right after the number's comma
        {40, "R", "1133334444"}, // inside the date
        {int(cut.size()) - 4, "R", "1133334444"}, // inside the name's quotes
        {int(cut.size()) - 1, "R", "1133334444"}, // between CR and LF
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keep);
        TempAppDir dir;
        FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
        dir.write("log1205.idc", whole + cut.left(c.keep));
        DailyLog log(dir.path(), clock);
        EXPECT_TRUE(log.append(call("2244", "14:07")));
        EXPECT_TRUE(log.append(call("5566", "14:08")));

        const QByteArray bytes = dir.read("log1205.idc");
        EXPECT_TRUE(bytes.startsWith(whole + cut.left(c.keep))) << "nothing the file held is changed";
        EXPECT_TRUE(bytes.endsWith(call("2244", "14:07").toLine() + call("5566", "14:08").toLine()));
        const QList<CallLogRecord> read = CallLogReader::parse(bytes);
        ASSERT_EQ(read.size(), 4);
        EXPECT_EQ(read[0].toLine(), whole);
        EXPECT_EQ(read[1].direction, QLatin1String(c.firstField));
        EXPECT_EQ(read[1].number, QLatin1String(c.number));
        EXPECT_EQ(read[2].toLine(), call("2244", "14:07").toLine());
        EXPECT_EQ(read[3].toLine(), call("5566", "14:08").toLine());
        // temp.txt holds the call alone, never the end of the torn line.
        EXPECT_EQ(dir.read("temp.txt"), call("5566", "14:08").toLine());
    }
}

TEST(DailyLog, FailureIsReportedOnceAndTheNextCallRetries)
{
    TempAppDir dir;
    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
    DailyLog log(dir.path(), clock);
    QStringList failed;
    int recovered = 0;
    QObject::connect(&log, &DailyLog::failed, [&](const QString &m) { failed.append(m); });
    QObject::connect(&log, &DailyLog::recovered, [&] { ++recovered; });

    // A directory in the way of the day's log makes every append fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("log1205.idc"));
    EXPECT_FALSE(log.append(call("1", "14:07")));
    EXPECT_FALSE(log.append(call("2", "14:08")));
    EXPECT_TRUE(log.errorString().contains("log1205.idc"));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed.at(0).startsWith(QStringLiteral("Falha ao gravar a chamada em log1205.idc")));
    // temp.txt is still written: a failing step does not stop the next one.
    EXPECT_EQ(dir.read("temp.txt"), call("2", "14:08").toLine());

    ASSERT_TRUE(QDir(dir.path()).rmdir("log1205.idc"));
    EXPECT_TRUE(log.append(call("3", "14:09")));
    EXPECT_EQ(recovered, 1);
    EXPECT_EQ(dir.read("log1205.idc"), call("3", "14:09").toLine());
    EXPECT_TRUE(log.errorString().isEmpty());
}

} // namespace

TEST(DailyLog, ALateCallGoesIntoTheLogOfItsDayInTimeOrderALiveOneIsAppended)
{
    TempAppDir dir;
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    DailyLog log(dir.path(), clock);
    const QDateTime yesterday(QDate(2026, 12, 13), QTime(0, 0));
    dir.write("log1213.idc", call("1", "08:00").toLine() + call("3", "19:00").toLine());
    // A live call appends, whatever the file's last line says (a record of an earlier year).
    dir.write("log1214.idc", call("99", "20:00").toLine());

    EXPECT_TRUE(log.append(call("2", "18:30"), yesterday.addSecs(18 * 3600 + 30 * 60)));
    EXPECT_TRUE(log.append(call("4", "19:00"), yesterday.addSecs(19 * 3600)));
    EXPECT_TRUE(log.append(call("0", "07:00"), yesterday.addSecs(7 * 3600)));
    EXPECT_TRUE(log.append(call("5", "09:00"), clock.now()));

    QStringList numbers;
    for (const CallLogRecord &r : CallLogReader::parse(dir.read("log1213.idc")))
        numbers << r.number;
    EXPECT_EQ(numbers, (QStringList {"0", "1", "2", "3", "4"}));
    EXPECT_EQ(dir.read("log1214.idc"), call("99", "20:00").toLine() + call("5", "09:00").toLine());
    EXPECT_FALSE(dir.exists("log1213.idc.tmp"));
}
