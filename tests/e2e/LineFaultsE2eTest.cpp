// The real program against a misbehaving line: a burst of random bytes, and the device
// unplugged and plugged back at the same path.
#include "E2eHarness.h"

#include "common/TimeStamps.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

void startBoth(E2eHarness &h)
{
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));
}

void endApp(E2eHarness &h)
{
    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
    EXPECT_EQ(h.app().exitCode(), 0);
}

} // namespace

TEST(LineFaultsE2e, CallAfterTwoHundredKilobytesOfNoiseIsLogged)
{
    E2eHarness h;
    startBoth(h);
    const qsizetype before = h.simReceived().size();
    h.simCommand("noise 204800");
    // The burst read to its end, then a quiet moment as between real frames.
    ASSERT_TRUE(h.waitForPolls(before, 2, 30000));
    h.simCommand("call 9 1133334444 1");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.readAppFile(h.dailyLogName()).contains("\"1133334444\""); }, 15000));
    EXPECT_EQ(h.app().state(), QProcess::Running);
    EXPECT_TRUE(h.readAppFile("temp.txt").contains("\"R\",\"9\",\"\",\"\",\"1133334444\""));
    endApp(h);
}

TEST(LineFaultsE2e, NoiseShapedLikeAFrameNeverReachesTheLog)
{
    E2eHarness h;
    startBoth(h);
    // Marker, line code and "E" around binary bytes, then a line code that is no number.
    h.simCommand("raw A01\\x0c\\xdb\\xad\\x01E");
    const qsizetype before = h.simReceived().size();
    h.simCommand("raw B9x5551234E");
    h.simCommand("noise 20000");
    ASSERT_TRUE(h.waitForPolls(before, 2, 30000));
    h.simCommand("call 3 1133334444 1");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.readAppFile(h.dailyLogName()).contains("\"1133334444\""); }, 15000));
    const QList<QByteArray> lines = h.readAppFile(h.dailyLogName()).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.trimmed().split(',');
        ASSERT_GE(fields.size(), 9) << line.toStdString();
        for (char c : fields[4].mid(1, fields[4].size() - 2))
            EXPECT_TRUE((c >= '0' && c <= '9') || QByteArray("*#+-(). ").contains(c)) << line.toStdString();
    }
    EXPECT_FALSE(h.readAppFile(h.dailyLogName()).contains("5551234"));
    endApp(h);
}

TEST(LineFaultsE2e, DeviceUnpluggedAndPluggedBackIsUsedAgainWithoutARestart)
{
    E2eHarness h;
    startBoth(h);
    h.simCommand("unplug");
    // The program notices the lost line and goes on running.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readSimLog().contains("unplugged"); }, 5000));
    QThread::msleep(500);
    EXPECT_EQ(h.app().state(), QProcess::Running);
    const qsizetype before = h.simReceived().size();
    h.simCommand("replug");
    // The program reopens the same path by itself (it retries every 2 s): its poll arrives.
    ASSERT_TRUE(h.waitForPolls(before, 1, 15000));
    h.simCommand("call 4 4832221111 1");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.readAppFile(h.dailyLogName()).contains("\"4832221111\""); }, 15000));
    endApp(h);
}
