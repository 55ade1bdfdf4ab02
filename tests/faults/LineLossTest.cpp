// The device goes away (its terminal closed) in the middle of a memory download: nothing
// crashes, the link reports the loss once, the watchdog ends the download without leaving a
// file and gives the cursor back, and once the device is back the next call is reported.

#include "FaultSupport.h"
#include "support/CidsimProcess.h"

#include "common/Clock.h"
#include "device/DeviceController.h"
#include "device/DeviceMessages.h"
#include "device/SerialLink.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

TEST(LineLoss, DeviceUnpluggedMidDownloadIsCleanedUpByTheWatchdog)
{
    // Skips when the simulator binary is absent, rather than failing.
    if (!QFile::exists(CidsimProcess::program()))
        GTEST_SKIP() << "cidsim is not built";
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--model"), QStringLiteral("Vanta ID"), QStringLiteral("--random"),
        QStringLiteral("6")}))
        << sim.errorString().toStdString();
    // The port lookup returns the simulator's terminal path whatever number it is given. This lets
    // reconnect attempts find the same terminal again after the replug.
    SerialLink link(nullptr, [&](int) { return sim.linkPath(); });
    // Retries every 200 ms, so the restore after the replug falls well inside the 5000 ms wait
    // below.
    link.setReconnectInterval(200);
    ASSERT_EQ(link.open(), SerialPortControl::OpenResult::Opened) << link.errorString().toStdString();

    LiveSettings settings;
    settings.DeviceModel = QStringLiteral("Vanta ID");
    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30)));
    ScriptedPrompter prompter;
    TempAppDir appDir;
    // The link is both the controller's output and, through the connection below, its input.
    DeviceController device(settings, clock, prompter, NameLookup(), appDir.path(), link);
    QObject::connect(&link, &SerialLink::received, &device, &DeviceController::receive);
    QStringList lost, restored;
    QList<bool> cursor;
    QList<CallLogRecord> calls;
    QObject::connect(&link, &SerialLink::lost, [&](const QString &m) { lost.append(m); });
    QObject::connect(&link, &SerialLink::restored, [&](const QString &m) { restored.append(m); });
    QObject::connect(&device, &DeviceController::busyCursor, [&](bool on) { cursor.append(on); });
    QObject::connect(
        &device, &DeviceController::callEvent, [&](const CallEvent &c) { calls.append(c.record); });

    sim.command("stall 2");
    // One yes answer is queued for the question the download start may ask.
    prompter.answers << true;
    device.startDownload();
    // Unplugs only once the download is under way, at progress 9.
    ASSERT_TRUE(waitUntil([&] { return device.state().DownloadProgress == 9; })) << sim.log().toStdString();
    sim.command("unplug");
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }));
    // The loss alone does not end the download; it stays running with its watchdog timer armed.
    EXPECT_TRUE(device.downloading());
    ASSERT_TRUE(device.TimerDown().isActive());

    // Fires the watchdog's expiry directly instead of waiting for the timer.
    device.downloadWatchdogExpired();
    EXPECT_EQ(prompter.shown.last().text, DeviceMessages::CommFailure);
    // The busy cursor went on once at the start and off once at the end.
    EXPECT_EQ(cursor, (QList<bool> {true, false}));
    EXPECT_FALSE(device.downloading());
    EXPECT_TRUE(device.receiveBuffer().isEmpty());
    // No file, hidden or not, is left in the program directory by the aborted download.
    EXPECT_TRUE(QDir(appDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(appDir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();

    sim.command("replug");
    ASSERT_TRUE(waitUntil([&] { return !restored.isEmpty(); }, 5000));
    sim.command("call 11 1133334444 1");
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls.first().number, u"1133334444");
    // The loss was reported exactly once over the whole outage.
    EXPECT_EQ(lost.size(), 1);
}

} // namespace
