/*
 * Tests the serial side: SerialSettings parsing and formatting, SerialLink defaults and refusals
 * on paths that cannot open, then a simulated device process reached through a real port. The
 * simulator tests drive the process with text commands and wait on signals. They cover bytes both
 * ways, a busy second open, loss and its report, CPU use while the device is away, restoring, and
 * a port that appears late. A controller on the port also takes calls, memory commands, a
 * preloaded download and a flood of 3000 calls.
 */
#include "device/SerialLink.h"
#include "DeviceFixture.h"
#include "device/DeviceMessages.h"
#include "device/SerialSettings.h"
#include "support/SimulatedDevice.h"

#include <QThread>

#include <sys/resource.h>

TEST(SerialSettings, ParsesAndWritesTheSettingsString)
{
    const auto s = SerialSettings::parse(QStringLiteral("19200,N,8,1"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->baudRate, 19200);
    EXPECT_EQ(s->toString(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(
        SerialSettings::parse(QStringLiteral("9600,e,7,1.5"))->toString(), QStringLiteral("9600,E,7,1.5"));
    const char *refused[]
        = {"", "fast", "19200,N,8", "19200,X,8,1", "19200,N,9,1", "19200,N,8,3", "-1,N,8,1", "19200,N,8,1,0"};
    for (const char *text : refused)
        EXPECT_FALSE(SerialSettings::parse(QString::fromLatin1(text)).has_value()) << text;
}

TEST(SerialLink, DefaultsAndRefusals)
{
    // The second argument maps a port number to a device path; every path here is missing.
    SerialLink link(nullptr, [](int port) { return QStringLiteral("/nonexistent/tty%1").arg(port); });
    EXPECT_EQ(link.commPort(), 1);
    EXPECT_EQ(link.settings(), QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(link.handshaking(), 0);
    // A refused setSettings keeps the settings it had before.
    EXPECT_FALSE(link.setSettings(QStringLiteral("fast")));
    EXPECT_EQ(link.settings(), QStringLiteral("19200,N,8,1"));
    // Handshaking 4 and port 0 are refused.
    EXPECT_FALSE(link.setHandshaking(4));
    EXPECT_FALSE(link.setCommPort(0));

    EXPECT_EQ(link.open(), SerialPortControl::OpenResult::Failed);
    EXPECT_TRUE(link.errorString().contains(QStringLiteral("/nonexistent/tty1")))
        << link.errorString().toStdString();
    EXPECT_FALSE(link.isOpen());
    link.Output("h"); // a closed port swallows commands silently

    QTemporaryDir dir;
    // A directory is no serial port: the open fails and the error names the path.
    SerialLink onDirectory(nullptr, [&](int) { return dir.path(); });
    EXPECT_EQ(onDirectory.open(), SerialPortControl::OpenResult::Failed);
    EXPECT_TRUE(onDirectory.errorString().contains(dir.path()));
}

namespace {

// User plus system CPU time of this process in seconds; getrusage gives seconds and microseconds,
// added separately.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST(SerialLinkOnSimulator, BytesBothWaysThenLossIsReportedOnceAndTheLinkComesBack)
{
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();

    SerialLink link(nullptr, [&](int) { return sim.linkPath(); });
    // A short reconnect interval keeps the waits for a reconnect brief.
    link.setReconnectInterval(300);
    QByteArray got;
    QStringList lost, restored;
    QObject::connect(&link, &SerialLink::received, [&](const QByteArray &b) { got += b; });
    QObject::connect(&link, &SerialLink::lost, [&](const QString &m) { lost.append(m); });
    QObject::connect(&link, &SerialLink::restored, [&](const QString &m) { restored.append(m); });

    ASSERT_EQ(link.open(), SerialPortControl::OpenResult::Opened) << link.errorString().toStdString();
    EXPECT_EQ(link.currentPath(), sim.linkPath());

    // A second program on the same device is told it is busy.
    SerialLink other(nullptr, [&](int) { return sim.linkPath(); });
    EXPECT_EQ(other.open(), SerialPortControl::OpenResult::Busy) << other.errorString().toStdString();

    link.Output("h");
    // "h" is answered with one G frame per group, G00 to G90, 30 characters in all.
    ASSERT_TRUE(waitUntil([&] { return got.size() >= 30; })) << got.toStdString();
    EXPECT_EQ(got, QByteArray("G00G10G20G30G40G50G60G70G80G90"));
    EXPECT_EQ(sim.received(), QByteArray("h"));

    sim.command("call 11 1133334444 1");
    ASSERT_TRUE(waitUntil([&] { return got.endsWith("A231133334444E"); }));
    EXPECT_FALSE(link.hasUnreadInput());

    // Bytes that came while the program did not read are seen as waiting, not as silence.
    sim.command("call 2 5550000 1");
    // msleep blocks this thread, so the event loop cannot read the port and the call's bytes stay
    // waiting.
    QThread::msleep(300);
    EXPECT_TRUE(link.hasUnreadInput());
    // Once the event loop runs again, the call is read and no unread input is left.
    ASSERT_TRUE(waitUntil([&] { return got.endsWith("A025550000E"); }));
    EXPECT_FALSE(link.hasUnreadInput());

    sim.command("unplug");
    ASSERT_TRUE(waitUntil([&] { return !lost.isEmpty(); }));
    EXPECT_EQ(link.state(), SerialLink::State::Lost);
    EXPECT_TRUE(lost[0].contains(sim.linkPath()));
    // The system's text after a hang-up is a stale errno ("File exists"): the reason is ours.
    EXPECT_TRUE(lost[0].endsWith(DeviceMessages::PortStopped)) << lost[0].toStdString();

    // While the device is away the program must not spin.
    const double before = cpuSeconds();
    // A condition that never holds makes waitUntil run the event loop for the full 1000.
    waitUntil([] { return false; }, 1000);
    // Less than half a second of CPU during that wait.
    EXPECT_LT(cpuSeconds() - before, 0.5);
    EXPECT_EQ(lost.size(), 1);

    sim.command("replug");
    // Up to 5000 for the link to reopen by itself.
    ASSERT_TRUE(waitUntil([&] { return !restored.isEmpty(); }, 5000));
    EXPECT_TRUE(link.isOpen());
    got.clear();
    sim.command("call 1 5551234 1");
    EXPECT_TRUE(waitUntil([&] { return got.endsWith("A015551234E"); })) << got.toStdString();
    // Recovery adds no second loss report.
    EXPECT_EQ(lost.size(), 1);
}

TEST_F(DeviceFixture, CallFromTheSimulatorReachesTheCallListThroughTheRealPort)
{
    SimulatedDevice simulated;
    // Starts the simulator with a controller on its port, configured as the given model.
    ASSERT_TRUE(simulated.start(settings, clock, prompter, appDir.path(), QStringLiteral("Norvi CID T")))
        << simulated.error.toStdString();
    CidsimProcess &sim = simulated.sim;
    DeviceController &real = *simulated.controller;
    QList<CallLogRecord> got;
    QList<int> busy;
    QObject::connect(&real, &DeviceController::callEvent, [&](const CallEvent &c) { got.append(c.record); });
    // Only lines turning on are kept, so busy lists the lines the poll reported busy.
    QObject::connect(&real, &DeviceController::lineStateChanged, [&](int line, bool on) {
        if (on)
            busy.append(line);
    });

    sim.command("call 11 1133334444 30");
    ASSERT_TRUE(waitUntil([&] { return !got.isEmpty(); }));
    EXPECT_EQ(got[0].line, QStringLiteral("11"));
    EXPECT_EQ(got[0].number, QStringLiteral("1133334444"));

    real.pollDevice(); // the poll: the busy line shows on the panel
    ASSERT_TRUE(waitUntil([&] { return !busy.isEmpty(); }));
    EXPECT_EQ(busy, QList<int> {11});
}

TEST_F(DeviceFixture, MemoryCommandsAgainstTheSimulator)
{
    SimulatedDevice simulated;
    ASSERT_TRUE(simulated.start(settings, clock, prompter, appDir.path(), QStringLiteral("Vanta ID"),
        {QStringLiteral("--random"), QStringLiteral("5")}))
        << simulated.error.toStdString();
    CidsimProcess &sim = simulated.sim;
    DeviceController &real = *simulated.controller;
    QList<QStringList> listed;
    QObject::connect(&real, &DeviceController::listRow, [&](const QStringList &r) { listed.append(r); });
    // Counts every notice shown so far, so the waits below can wait for the next one.
    const auto noticeCount = [&] { return notices().size(); };

    // The clock and settings sequence sets the device; its parameters then show them.
    settings.CbLinhas = QStringLiteral("08");
    real.setDeviceClock();
    // Timer1 stops once the clock sequence has finished.
    ASSERT_TRUE(waitUntil([&] { return !real.Timer1().isActive(); }));
    real.requestParameters();
    ASSERT_TRUE(waitUntil([&] { return !listed.isEmpty(); }));
    EXPECT_EQ(listed[0].mid(4, 3), (QStringList {"Flash = 32 / 08 Linhas", "05-Dez", "14:07"}));

    // A download at the line's pace: five records, one file.
    prompter.answers << true;
    real.startDownload();
    ASSERT_TRUE(waitUntil([&] { return noticeCount() == 1; }));
    EXPECT_EQ(notices()[0], QStringLiteral("Download Finalizado\nGravado no Arquivo : 05121407.idc"));
    // Five records give five CR LF lines.
    EXPECT_EQ(appDir.read("05121407.idc").count("\r\n"), 5);
    ASSERT_TRUE(waitUntil([&] { return !real.Timer1().isActive(); })); // the clock is set after it

    // A download that stalls after two records: the watchdog leaves no file.
    clock.advanceSecs(60);
    sim.command("stall 2");
    prompter.answers << true;
    real.startDownload();
    // The wait ends at a progress value the stalled download reaches while its watchdog still
    // runs.
    ASSERT_TRUE(waitUntil([&] { return real.state().DownloadProgress == 9; }));
    ASSERT_TRUE(real.TimerDown().isActive());
    real.downloadWatchdogExpired();
    EXPECT_EQ(notices().last(), QStringLiteral("FALHA de Comunicação"));
    EXPECT_FALSE(appDir.exists("05121408.idc"));

    // Erase: "d" after OK, then the confirmation with the device's version.
    sim.command("version");
    // The version reply is stored in the controller state, which the erase confirmation then
    // quotes.
    ASSERT_TRUE(waitUntil([&] { return !real.state().DeviceVersion.isEmpty(); }));
    prompter.answers << true;
    real.eraseMemory();
    // Three notices by now: the first download's end, the failure, and the erase confirmation.
    ASSERT_TRUE(waitUntil([&] { return noticeCount() == 3; }));
    EXPECT_TRUE(notices().last().endsWith(QStringLiteral("é: V3.07b")));
    EXPECT_TRUE(sim.received().endsWith("d"));
}

TEST_F(DeviceFixture, DownloadOfAPreloadedMemoryGivesTheExpectedCallLog)
{
    // Four good records, one with a two-digit number (dropped), one dated day 63 (kept).
    SimulatedDevice simulated;
    ASSERT_TRUE(simulated.start(settings, clock, prompter, appDir.path(), QStringLiteral("Norvi CID G"),
        {QStringLiteral("--memory"), QStringLiteral(DUVCID_FIXTURES_DIR "/device/memory.txt")}))
        << simulated.error.toStdString();
    DeviceController &real = *simulated.controller;

    prompter.answers << true;
    real.startDownload();
    ASSERT_TRUE(waitUntil([&] { return !notices().isEmpty(); }));
    // The whole file is compared byte for byte with the expected fixture.
    EXPECT_EQ(appDir.read("05121407.idc"), TempAppDir::fixture("device/memory-download.idc"));
}

TEST_F(DeviceFixture, FloodOfCallsArrivesWholeAndInOrder)
{
    SimulatedDevice simulated;
    ASSERT_TRUE(simulated.start(
        settings, clock, prompter, appDir.path(), QStringLiteral("Norvi CID G"), {QStringLiteral("--fast")}))
        << simulated.error.toStdString();
    CidsimProcess &sim = simulated.sim;
    DeviceController &real = *simulated.controller;
    QStringList numbers;
    QObject::connect(
        &real, &DeviceController::callEvent, [&](const CallEvent &c) { numbers.append(c.record.number); });

    sim.command("flood 3000");
    // Up to 20000 for all 3000 calls to arrive.
    ASSERT_TRUE(waitUntil([&] { return numbers.size() >= 3000; }, 20000)) << numbers.size();
    EXPECT_EQ(numbers.size(), 3000);
    // The numbers run on from 1100000000 one by one; ASSERT stops at the first gap or swap.
    for (int i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], QString::number(1100000000LL + i)) << i;
}

// A USB adapter that comes up after the program: the failed open is tried again until the
// device is there, and then it is used as if it had been there from the start.
TEST(SerialLinkOnSimulator, PortMissingAtOpenIsOpenedWhenItAppears)
{
    CidsimProcess sim;
    // The link is built before the simulator runs, and the lambda asks for the simulator's path
    // each time a port is opened.
    SerialLink link(nullptr, [&](int) { return sim.linkPath(); });
    link.setReconnectInterval(100);
    QByteArray got;
    QStringList appeared, restored, lost;
    QObject::connect(&link, &SerialLink::received, [&](const QByteArray &b) { got += b; });
    QObject::connect(&link, &SerialLink::appeared, [&](const QString &m) { appeared.append(m); });
    QObject::connect(&link, &SerialLink::restored, [&](const QString &m) { restored.append(m); });
    QObject::connect(&link, &SerialLink::lost, [&](const QString &m) { lost.append(m); });

    // No simulator yet, so the first open fails.
    EXPECT_EQ(link.open(), SerialPortControl::OpenResult::Failed);
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(link.errorString().contains(sim.linkPath())) << link.errorString().toStdString();
    // With the device still missing, 300 of waiting brings no appeared signal.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(appeared.isEmpty());

    ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return link.isOpen(); }, 5000));
    // The link opens by itself once the device exists and reports it with one appeared message
    // naming the path.
    EXPECT_EQ(appeared, QStringList {QStringLiteral("Aparelho conectado (%1)").arg(sim.linkPath())});
    EXPECT_TRUE(restored.isEmpty());
    EXPECT_TRUE(lost.isEmpty()) << "a port that never worked was not lost";
    // everOpened becomes true after the automatic open as well.
    EXPECT_TRUE(link.everOpened());

    sim.command("call 3 1133334444 1");
    EXPECT_TRUE(waitUntil([&] { return got.endsWith("A031133334444E"); })) << got.toStdString();
}
