#include "calllog/DailyLog.h"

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
