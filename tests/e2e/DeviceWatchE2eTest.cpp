// The real program watching its device: one that stops answering in the middle of the run,
// and one that comes up only after the program started (autostart before the USB adapter).
// The program's log lines on standard error follow the banner.
#include "E2eHarness.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString SilentLine = QStringLiteral("DuvCid: O aparelho não responde em Com1");
const QString ResumedLine = QStringLiteral("DuvCid: as chamadas voltaram a ser registradas");

void endApp(E2eHarness &h)
{
    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
    EXPECT_EQ(h.app().exitCode(), 0);
}

} // namespace

TEST(DeviceWatchE2e, DeviceThatStopsAnsweringRaisesTheBannerUntilItsBytesComeBack)
{
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    h.captureAppErrors();
    ASSERT_TRUE(h.startApp());
    ASSERT_TRUE(h.waitForPolls(0, 2, 10000));
    EXPECT_FALSE(h.appErrors().contains(SilentLine)) << "it answers every poll";

    h.simCommand("mute");
    const qsizetype muted = h.simReceived().size();
    // Three unanswered polls, two seconds each, then the fourth tick says so.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.appErrors().contains(SilentLine); }, 15000))
        << h.appErrors().toStdString();
    EXPECT_GE(h.simReceived().mid(muted).count('h'), 3);
    EXPECT_FALSE(h.appErrors().contains(ResumedLine));
    EXPECT_EQ(h.app().state(), QProcess::Running);

    h.simCommand("unmute");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.appErrors().contains(ResumedLine); }, 10000))
        << h.appErrors().toStdString();
    EXPECT_GT(h.appErrors().indexOf(ResumedLine), h.appErrors().indexOf(SilentLine));
    h.simCommand("call 6 1133334444 1");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.readAppFile(h.dailyLogName()).contains("\"1133334444\""); }, 15000));
    endApp(h);
}

TEST(DeviceWatchE2e, DeviceThatAppearsAfterStartHasItsFirstCallLogged)
{
    E2eHarness h;
    // The port's path is known, its terminal does not exist yet.
    h.writePortStore(h.ttyLink());
    h.captureAppErrors();
    ASSERT_TRUE(h.startApp());
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.appErrors().contains(u"NÃO estão sendo identificadas nem registradas"); }, 10000))
        << h.appErrors().toStdString();
    // The " Porta Inválida" question stays unanswered on screen meanwhile.
    QThread::msleep(1000);
    ASSERT_EQ(h.app().state(), QProcess::Running);

    ASSERT_TRUE(h.startSimulator());
    // The program opens it by itself and sets its clock, as at every start: 13 bytes.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000))
        << h.readSimLog().toStdString();
    EXPECT_EQ(h.simReceived().left(1), "f");
    h.simCommand("call 7 4832221111 1");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.readAppFile(h.dailyLogName()).contains("\"4832221111\""); }, 10000))
        << h.readAppFile(h.dailyLogName()).toStdString();
    EXPECT_TRUE(h.appErrors().contains(ResumedLine)) << h.appErrors().toStdString();
    endApp(h);
}
