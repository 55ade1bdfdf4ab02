// The start-up steps the program runs before any window: the settings, then the port.
#include "app/AppMessages.h"
#include "app/ProgramState.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "settings/SettingsStore.h"
#include "support/CidsimProcess.h"
#include "support/Openers.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// Holds what each ProgramState here is built with, including a fixed clock of 5 December,
// 14:07:30. Each test declares it before its ProgramState, so it is destroyed after the program.
struct Startup {
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    NoOpener opener;
};

} // namespace

TEST(ProgramStartup, SettingsFromConfigDvnThenThePortFromItsStore)
{
    freshSettingsStore();
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--model"), QStringLiteral("Vanta ID")}))
        << sim.errorString().toStdString();
    // The store maps Com1 to the simulator's link path, and openPort later takes the port from
    // there.
    writeStore(QStringLiteral("Com1"), sim.linkPath());
    Startup s;
    // A 620-byte record of spaces whose first 8 bytes carry the model name; loadSettings reads
    // DeviceModel from it, as the check below shows.
    QByteArray record(620, ' ');
    record.replace(0, 8, "Vanta ID");
    s.dir.write("config.dvn", record);

    ProgramState program(s.dir.path(), s.clock, s.prompter, s.opener);
    program.loadSettings({QStringLiteral("Arial")});
    EXPECT_EQ(program.settings.DeviceModel, u"Vanta ID");
    EXPECT_EQ(program.openPort(), PortSetup::Serial1Outcome::Opened);
    EXPECT_TRUE(program.serial.isOpen());
    // Opening succeeded without any prompt being shown.
    EXPECT_TRUE(s.prompter.shown.isEmpty());
    // The bytes the program sends go to the device.
    program.device.requestParameters();
    // Polls what the simulator has received until the parameter request ends in "l".
    EXPECT_TRUE(waitUntil([&] { return sim.received().endsWith("l"); }));
}

TEST(ProgramStartup, MissingConfigIsMadeAndAMissingPortAsksBeforeTheSettings)
{
    freshSettingsStore();
    Startup s;
    // Com1 points at a file that is never created, so opening the port must fail.
    writeStore(QStringLiteral("Com1"), s.dir.file("no-such-tty"));
    ProgramState program(s.dir.path(), s.clock, s.prompter, s.opener);
    program.loadSettings({QStringLiteral("Arial")});
    EXPECT_TRUE(s.dir.exists("config.dvn"));
    // With no config.dvn, loadSettings writes one and the model falls back to "Norvi CID T".
    EXPECT_EQ(program.settings.DeviceModel, u"Norvi CID T");

    s.prompter.answers.enqueue(true); // "Porta Inválida": OK goes to the settings
    EXPECT_EQ(program.openPort(), PortSetup::Serial1Outcome::ConfigureNewPort);
    EXPECT_EQ(program.settings.PortFailed, 9);
    EXPECT_FALSE(program.serial.isOpen());
    EXPECT_TRUE(program.portSetup.Rodape().portProblem.contains(u"no-such-tty"))
        << program.portSetup.Rodape().portProblem.toStdString();
}

// The device that comes up after the program (autostart before the USB adapter): its port is
// opened as soon as it is there, the banner goes, and it gets the clock the start could not set.
TEST(ProgramStartup, PortMissingAtStartIsUsedWhenTheDeviceAppears)
{
    freshSettingsStore();
    CidsimProcess sim;
    writeStore(QStringLiteral("Com1"), sim.linkPath());
    Startup s;
    ProgramState program(s.dir.path(), s.clock, s.prompter, s.opener);
    // Retries the closed port every 100 ms, so the late device is found well inside the 5 s wait.
    program.serial.setReconnectInterval(100);
    program.loadSettings({QStringLiteral("Arial")});
    program.device.startTimers();
    // Cancel leaves the port closed, and followPort then keeps watching for it.
    s.prompter.answers.enqueue(false); // "Porta Inválida": Cancel
    EXPECT_EQ(program.openPort(), PortSetup::Serial1Outcome::LeftClosed);
    program.followPort();
    // Asked while the port is closed; the expected bytes below show the clock still reaches the
    // device once it opens.
    program.device.setDeviceClock();
    EXPECT_FALSE(program.monitoring.recording());

    // The simulator starts only now, after the program gave up on the port.
    ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
    ASSERT_TRUE(waitUntil([&] { return program.serial.isOpen(); }, 5000));
    EXPECT_TRUE(program.monitoring.recording());
    EXPECT_TRUE(program.monitoring.bannerText().isEmpty());
    // The clock setting of 5 December, 14:07, then the settings command.
    const QByteArray clock = QByteArray("f") + char(5) + char(12) + char(14) + char(7);
    ASSERT_TRUE(waitUntil([&] { return sim.received().size() >= 13; }, 5000));
    // Two 5-byte clock commands (f, day 5, month 12, hour 14, minute 7) plus "j", 40 and '0' make
    // 13 bytes. This is why the wait above needs at least 13 bytes.
    EXPECT_EQ(sim.received().left(13), clock + clock + "j" + char(40) + '0');

    QList<CallLogRecord> calls;
    // Connected before the simulated call, so the event cannot be missed.
    QObject::connect(&program.device, &DeviceController::callEvent,
        [&](const CallEvent &call) { calls.append(call.record); });
    sim.command("call 2 1133334444 1");
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls[0].number, u"1133334444");
}

// Silence of the polled device reaches the banner and the tip with the port's name.
TEST(ProgramStartup, DeviceThatStopsAnsweringIsShownByItsPort)
{
    freshSettingsStore();
    CidsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
    writeStore(QStringLiteral("Com1"), sim.linkPath());
    Startup s;
    ProgramState program(s.dir.path(), s.clock, s.prompter, s.opener);
    program.loadSettings({QStringLiteral("Arial")});
    // Polling every 60 ms lets the five 'h' polls and the later silence show up quickly.
    program.device.setPollMs(60);
    program.device.startTimers();
    ASSERT_EQ(program.openPort(), PortSetup::Serial1Outcome::Opened);
    program.followPort();
    ASSERT_TRUE(waitUntil([&] { return sim.received().count('h') >= 5; }));
    EXPECT_TRUE(program.monitoring.recording());

    // The muted simulator stops answering polls. Recording then turns off, and the banner and tray
    // tip name the port as Com1.
    sim.command("mute");
    ASSERT_TRUE(waitUntil([&] { return !program.monitoring.recording(); }));
    EXPECT_EQ(program.monitoring.bannerText(), u"O aparelho não responde em Com1");
    EXPECT_EQ(program.monitoring.trayTip(),
        AppMessages::TrayTip + QStringLiteral("\nO aparelho não responde em Com1"));

    // Answers resume, recording returns and the banner is cleared.
    sim.command("unmute");
    ASSERT_TRUE(waitUntil([&] { return program.monitoring.recording(); }));
    EXPECT_TRUE(program.monitoring.bannerText().isEmpty());
}
