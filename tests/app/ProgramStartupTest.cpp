// The start-up steps the program runs before any window: the settings, then the port.
#include "app/ProgramState.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "settings/SettingsStore.h"
#include "support/CidsimProcess.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

class NoOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override { return true; }
};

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
    writeStore(QStringLiteral("Com1"), sim.linkPath());
    Startup s;
    QByteArray record(620, ' ');
    record.replace(0, 8, "Vanta ID");
    s.dir.write("config.dvn", record);

    ProgramState program(s.dir.path(), s.clock, s.prompter, s.opener);
    program.loadSettings({QStringLiteral("Arial")});
    EXPECT_EQ(program.settings.DeviceModel, u"Vanta ID");
    EXPECT_EQ(program.openPort(), PortSetup::Serial1Outcome::Opened);
    EXPECT_TRUE(program.serial.isOpen());
    EXPECT_TRUE(s.prompter.shown.isEmpty());
    // The bytes the program sends go to the device.
    program.device.requestParameters();
    EXPECT_TRUE(waitUntil([&] { return sim.received().endsWith("l"); }));
}

TEST(ProgramStartup, MissingConfigIsMadeAndAMissingPortAsksBeforeTheSettings)
{
    freshSettingsStore();
    Startup s;
    writeStore(QStringLiteral("Com1"), s.dir.file("no-such-tty"));
    ProgramState program(s.dir.path(), s.clock, s.prompter, s.opener);
    program.loadSettings({QStringLiteral("Arial")});
    EXPECT_TRUE(s.dir.exists("config.dvn"));
    EXPECT_EQ(program.settings.DeviceModel, u"Norvi CID T");

    s.prompter.answers.enqueue(true); // "Porta Inválida": OK goes to the settings
    EXPECT_EQ(program.openPort(), PortSetup::Serial1Outcome::ConfigureNewPort);
    EXPECT_EQ(program.settings.PortFailed, 9);
    EXPECT_FALSE(program.serial.isOpen());
    EXPECT_TRUE(program.portSetup.Rodape().portProblem.contains(u"no-such-tty"))
        << program.portSetup.Rodape().portProblem.toStdString();
}
