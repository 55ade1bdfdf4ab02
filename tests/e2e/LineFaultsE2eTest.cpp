// The real program against a misbehaving line: a burst of random bytes, and the device
// unplugged and plugged back at the same path.
#include "E2eHarness.h"

#include "common/TimeStamps.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString dailyLogName()
{
    return QStringLiteral("log%1.idc").arg(auxD1(QDateTime::currentDateTime()).DayStamp);
}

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
    h.simCommand("noise 204800");
    // Let the burst arrive, then a quiet moment as between real frames.
    QThread::msleep(3000);
    h.simCommand("call 9 1133334444 1");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(dailyLogName()).contains("\"1133334444\""); },
                                    15000));
    EXPECT_EQ(h.app().state(), QProcess::Running);
    EXPECT_TRUE(h.readAppFile("temp.txt").contains("\"R\",\"9\",\"\",\"\",\"1133334444\""));
    endApp(h);
}

TEST(LineFaultsE2e, DeviceUnpluggedAndPluggedBackIsUsedAgainWithoutARestart)
{
    E2eHarness h;
    startBoth(h);
    h.simCommand("unplug");
    QThread::msleep(1500);
    EXPECT_EQ(h.app().state(), QProcess::Running);
    h.simCommand("replug");
    // The program reopens the same path by itself (it retries every 2 s).
    QThread::msleep(5000);
    h.simCommand("call 4 4832221111 1");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(dailyLogName()).contains("\"4832221111\""); },
                                    15000));
    endApp(h);
}
