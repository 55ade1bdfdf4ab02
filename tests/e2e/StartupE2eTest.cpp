// The real program against the real simulator on a pseudo-terminal: what the device receives,
// the files written, start-up and shutdown as the session sees them.
#include "E2eHarness.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTime>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Builds the five-byte clock command: 'f', then the day, month, hour and minute, each as one raw
// byte. For example, 5 December at 14:07 gives 'f', 5, 12, 14, 7. Seconds are not part of it, so
// the bytes change only when the minute changes.
QByteArray clockBytes(const QDateTime &at)
{
    const char stamp[] = {'f', char(at.date().day()), char(at.date().month()), char(at.time().hour()),
        char(at.time().minute())};
    return QByteArray(stamp, 5);
}

} // namespace

TEST(StartupE2e, FirstStartSetsTheClockThenPollsAndEndsCleanlyOnSigterm)
{
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    // There is no config.dvn yet, so this run is a first start.
    ASSERT_FALSE(QFile::exists(h.appFile("config.dvn")));

    // The times taken before and after the app starts bracket the moment it reads the clock. If a
    // minute boundary falls in between, the bytes match one of the two times.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(h.startApp());

    // 13 clock and settings bytes, then "h" every 2 s.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().count('h') >= 2; }, 10000))
        << h.simReceived().toHex(' ').toStdString();
    const QByteArray got = h.simReceived();
    ASSERT_GE(got.size(), 13);
    const QByteArray sequence = got.left(13);
    const QDateTime after = QDateTime::currentDateTime();
    const QByteArray settings = QByteArray("j") + char(40) + '0';
    // Expected: the clock command twice in a row, then the settings command, which is 5 + 5 + 3 =
    // 13 bytes.
    const bool matchesBefore = sequence == clockBytes(before) + clockBytes(before) + settings;
    const bool matchesAfter = sequence == clockBytes(after) + clockBytes(after) + settings;
    EXPECT_TRUE(matchesBefore || matchesAfter) << sequence.toHex(' ').toStdString();
    // Every byte after the first 13 must be a poll 'h'.
    EXPECT_EQ(got.mid(13), QByteArray(got.size() - 13, 'h'));

    // The first start has written config.dvn.
    EXPECT_TRUE(QFile::exists(h.appFile("config.dvn")));

    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
    // SIGTERM must lead to a normal exit with code 0, not to death by the signal.
    EXPECT_EQ(h.app().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(h.app().exitCode(), 0);
    // The shutdown rebuilt the number index.
    EXPECT_TRUE(QFile::exists(h.appFile("index.tmp")));
}

TEST(StartupE2e, SecondCopyEndsAtOnceAndTheFirstKeepsRunning)
{
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(h.startSecondApp());
    ASSERT_TRUE(h.secondApp().waitForFinished(5000));
    // The second copy ends within 1.5 s instead of waiting on the device or the first copy.
    EXPECT_LT(timer.elapsed(), 1500);
    EXPECT_EQ(h.secondApp().exitCode(), 0);
    // The first copy is not disturbed by the second start.
    EXPECT_EQ(h.app().state(), QProcess::Running);

    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
}

TEST(StartupE2e, LockLeftByAKilledCopyDoesNotBlockTheNextStart)
{
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));
    // kill() sends SIGKILL, so the first copy has no chance to release its lock.
    h.app().kill();
    ASSERT_TRUE(h.app().waitForFinished(5000));

    ASSERT_TRUE(h.startSecondApp());
    // Still running after a moment: it took the lock over instead of ending.
    EXPECT_FALSE(h.secondApp().waitForFinished(1500));
    ::kill(h.secondApp().processId(), SIGTERM);
    ASSERT_TRUE(h.secondApp().waitForFinished(5000));
    EXPECT_EQ(h.secondApp().exitCode(), 0);
}

TEST(StartupE2e, ModelThatDoesNotTalkSendsNothing)
{
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    // A 620-byte record of spaces whose first five bytes are "GDuv1". With it stored, the app must
    // stay up yet send nothing.
    QByteArray record(620, ' ');
    record.replace(0, 5, "GDuv1");
    h.writeAppFile("config.dvn", record);
    ASSERT_TRUE(h.startApp());
    // Waits 3 s, longer than the 2 s poll interval, so any poll would already have reached the
    // simulator.
    QThread::msleep(3000);
    EXPECT_EQ(h.app().state(), QProcess::Running);
    EXPECT_TRUE(h.simReceived().isEmpty()) << h.simReceived().toHex(' ').toStdString();
    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
}

TEST(StartupE2e, MissingPortKeepsTheProgramRunningAndSigtermEndsItDuringTheQuestion)
{
    E2eHarness h;
    // The stored port names a path that does not exist.
    h.writePortStore(h.root() + "/no-such-tty");
    ASSERT_TRUE(h.startApp());
    // The " Porta Inválida" question is on screen; the program waits there without a device.
    EXPECT_FALSE(h.app().waitForFinished(2000));
    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
    // Ending during the question still gives exit code 0.
    EXPECT_EQ(h.app().exitCode(), 0);
}
