/*
 * Checks PortSetup: opening the serial port at start-up, the port lists, saving new port values to
 * the settings store, and the status-bar texts. A Rig wires a FakeSerialPort, a ScriptedPrompter
 * with queued answers and a LiveSettings into one PortSetup. The fake records each close, port
 * change and open as an event such as open:1. Each test that reads or writes the store starts from
 * freshSettingsStore, and some first write a hand-made store file so Serial1 reads known values.
 * The save tests call Serial1 first, because savePort works from the port that Serial1 left open
 * or closed.
 */
#include "settings/PortSetup.h"
#include "settings/LiveSettings.h"
#include "settings/PortPaths.h"

#include "SettingsStore.h"
#include "support/FakeSerialPort.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

using Outcome = PortSetup::Serial1Outcome;
using Open = SerialPortControl::OpenResult;

namespace {

// Members are built in declaration order, so port, prompter and settings exist before setup takes
// them.
struct Rig {
    FakeSerialPort port;
    ScriptedPrompter prompter;
    LiveSettings settings;
    PortSetup setup {port, prompter, settings};
};

} // namespace

TEST(Serial1, FollowsTheStartUpFailureTable)
{
    // Each row gives a hand-written store, what the fake's open returns and the answer to the
    // single prompt. It then gives the expected outcome, port events, prompt texts, PortFailed,
    // final port number and parameter text.
    const struct {
        const char *why;
        QByteArray store; // settings store file as written by hand
        Open openResult;
        bool answer;
        Outcome outcome;
        QStringList events;
        QStringList texts;
        int portFailed;
        int port;
        QString portSettings;
    } rows[] = {
        {"nothing stored: built-in parameters", "", Open::Opened, true, Outcome::Opened, {"open:1"}, {}, 0, 1,
            "19200,N,8,1"},
        {"stored values applied", "[Properties]\nSettings=\"9600,N,8,1\"\nCommPort=3\nHandshaking=0\n",
            Open::Opened, true, Outcome::Opened, {"port:3", "open:3"}, {}, 0, 3, "9600,N,8,1"},
        {"unquoted settings read back as a list", "[Properties]\nSettings=4800,N,8,1\n", Open::Opened, true,
            Outcome::Opened, {"open:1"}, {}, 0, 1, "4800,N,8,1"},
        {"settings refused", "[Properties]\nSettings=fast\nCommPort=3\n", Open::Opened, true,
            Outcome::SettingsRefused, {}, {"Erro na configuração serial"}, 0, 1, "19200,N,8,1"},
        {"port number not a number is skipped", "[Properties]\nCommPort=abc\n", Open::Opened, true,
            Outcome::Opened, {"open:1"}, {}, 0, 1, "19200,N,8,1"},
        {"handshaking refused", "[Properties]\nHandshaking=7\n", Open::Opened, true,
            Outcome::HandshakingRefused, {}, {"Porta Serial Indisponível"}, 0, 1, "19200,N,8,1"},
        {"handshaking not a number", "[Properties]\nHandshaking=x\n", Open::Opened, true,
            Outcome::HandshakingRefused, {}, {"Porta Serial Indisponível"}, 0, 1, "19200,N,8,1"},
        {"busy port, user picks another", "", Open::Busy, true, Outcome::ConfigureNewPort, {"open:1"},
            {" Porta já aberta por outro dispositivo !!!\n Deseja configurar nova porta ???"}, 9, 1,
            "19200,N,8,1"},
        {"invalid port, user cancels", "", Open::Failed, false, Outcome::LeftClosed, {"open:1"},
            {" Porta Inválida\n Deseja configurar nova porta ???"}, 0, 1, "19200,N,8,1"},
    };
    // Refused settings or handshaking stop Serial1 before any port change or open, so even a
    // stored CommPort=3 is not applied. A non-numeric CommPort is skipped. A busy port sets
    // PortFailed to 9, while a failed open leaves it at 0.
    for (const auto &row : rows) {
        freshSettingsStore();
        // QSettings reads the unquoted 4800,N,8,1 as a string list. The row expects Serial1 to
        // turn it back into the same text.
        writeStoreFile(row.store);
        Rig rig;
        rig.port.openResult = row.openResult;
        rig.prompter.answers.enqueue(row.answer);
        EXPECT_EQ(rig.setup.Serial1(), row.outcome) << row.why;
        EXPECT_EQ(rig.port.events, row.events) << row.why;
        EXPECT_EQ(rig.prompter.texts(), row.texts) << row.why;
        EXPECT_EQ(rig.settings.PortFailed, row.portFailed) << row.why;
        EXPECT_EQ(rig.port.port, row.port) << row.why;
        EXPECT_EQ(rig.port.portSettings, row.portSettings) << row.why;
        EXPECT_EQ(rig.port.isOpen(), row.outcome == Outcome::Opened) << row.why;
        // Prompts of the okcancel kind carry no icon; every other kind shown carries the
        // exclamation icon.
        for (const auto &shown : rig.prompter.shown)
            EXPECT_EQ(
                shown.icon, shown.kind == u"okcancel" ? Prompter::Icon::None : Prompter::Icon::Exclamation);
    }
}

TEST(Serial1, FailedOpenNamesPathAndReasonInTheStatusBar)
{
    freshSettingsStore();
    Rig rig;
    rig.port.openResult = Open::Failed;
    // Giving port 1 a device path lets the failure text name that path.
    rig.port.paths[1] = QStringLiteral("/dev/ttyUSB0");
    rig.prompter.answers.enqueue(false);
    rig.setup.Serial1();
    EXPECT_EQ(rig.setup.DialogResult, u"2");
    // After a failed open that the user declines, the settings text shows the port name and its
    // parameters. The problem text must contain the path, the Permission denied reason and exactly
    // one mention of dialout.
    const RodapeTexts texts = rig.setup.Rodape();
    EXPECT_EQ(texts.settings, u"Com1 / 19200,N,8,1");
    EXPECT_TRUE(texts.portProblem.contains(u"/dev/ttyUSB0")) << texts.portProblem.toStdString();
    EXPECT_TRUE(texts.portProblem.contains(u"Permission denied"));
    EXPECT_EQ(texts.portProblem.count(u"dialout"), 1);

    // A reason that names the path and the hint already is not repeated.
    rig.port.error
        = QStringLiteral("Não foi possível abrir /dev/ttyUSB0: Permission denied (o usuário precisa "
                         "pertencer ao grupo dialout)");
    rig.setup.savePort(1, "19200", "None", "8", "1");
    EXPECT_EQ(rig.setup.Rodape().portProblem.count(u"/dev/ttyUSB0"), 1);
    EXPECT_EQ(rig.setup.Rodape().portProblem.count(u"dialout"), 1);
}

TEST(PortLists, ShowWhatThePortHolds)
{
    Rig rig;
    rig.port.port = 5;
    // The lists come from the port's current number and the setup's parameters. There are 32
    // entries, Com1 to Com32, and portIndex is zero-based, so port 5 gives index 4.
    PortLists lists = rig.setup.LoadPropertySettings();
    ASSERT_EQ(lists.ports.size(), 32);
    EXPECT_EQ(lists.ports.first(), u"Com1");
    EXPECT_EQ(lists.ports.last(), u"Com32");
    EXPECT_EQ(lists.portIndex, 4);
    EXPECT_EQ(lists.speed, u"19200");
    EXPECT_EQ(QStringList({lists.parity, lists.dataBit, lists.stopBit}), QStringList({"None", "8", "1"}));

    // One and a half stop bits does not fit the one-character layout: shown cut, kept as is.
    rig.setup.PortSettings = QStringLiteral("19200,N,8,1.5");
    lists = rig.setup.ShowPortSettings();
    EXPECT_EQ(lists.speed, u"19200,N");
    // A four-part text with single-character fields splits into speed, data bits and stop bits,
    // including a four-digit speed.
    rig.setup.PortSettings = QStringLiteral("9600,N,7,2");
    lists = rig.setup.ShowPortSettings();
    EXPECT_EQ(QStringList({lists.speed, lists.dataBit, lists.stopBit}), QStringList({"9600", "7", "2"}));
}

TEST(SavePort, UnchangedPortKeepsItOpenAndStoresTheValues)
{
    freshSettingsStore();
    Rig rig;
    // Serial1 opens port 1 from an empty store. The events are cleared so that only what savePort
    // does is compared.
    rig.setup.Serial1();
    rig.port.events.clear();
    EXPECT_EQ(rig.setup.savePort(1, "19200", "None", "8", "1"), PortSetup::SaveOutcome::Saved);
    // With the same number and no new path, the port is neither closed nor reopened; the save only
    // writes the store.
    EXPECT_TRUE(rig.port.events.isEmpty()) << rig.port.events.join(' ').toStdString();
    // The list texts None and 1 are stored as N and 1 in the parameter text, with handshaking 0
    // and echo False written alongside.
    EXPECT_EQ(readStore("Settings"), u"19200,N,8,1");
    EXPECT_EQ(readStore("CommPort"), u"1");
    EXPECT_EQ(readStore("Handshaking"), u"0");
    EXPECT_EQ(readStore("Echo"), u"False");
}

TEST(SavePort, ChangedPortIsClosedSwitchedAndReopened)
{
    freshSettingsStore();
    Rig rig;
    rig.setup.Serial1();
    rig.port.events.clear();
    int resets = 0;
    // Counting clockSequenceReset shows which saves signal a clock-sequence reset.
    QObject::connect(&rig.setup, &PortSetup::clockSequenceReset, [&resets] { ++resets; });
    EXPECT_EQ(rig.setup.savePort(4, "19200", "None", "8", "1"), PortSetup::SaveOutcome::Saved);
    // The open port is closed before its number changes, then the new one is opened. PortWasOpen,
    // OldPort and NewPort record that switch, and the clock reset is signalled once.
    EXPECT_EQ(rig.port.events, QStringList({"close:1", "port:4", "open:4"}));
    EXPECT_TRUE(rig.setup.PortWasOpen);
    EXPECT_EQ(rig.setup.OldPort, 1);
    EXPECT_EQ(rig.setup.NewPort, 4);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(readStore("CommPort"), u"4");
    EXPECT_EQ(rig.setup.Rodape().settings, u"Com4 / 19200,N,8,1");
}

TEST(SavePort, NewPathForTheSamePortReopensIt)
{
    freshSettingsStore();
    Rig rig;
    rig.setup.Serial1();
    rig.port.events.clear();
    rig.port.paths[1] = QStringLiteral("/dev/ttyUSB0");
    EXPECT_EQ(rig.setup.savePort(1, "19200", "None", "8", "1"), PortSetup::SaveOutcome::Saved);
    // The number is unchanged but its path is new, so the port is still closed and reopened.
    EXPECT_EQ(rig.port.events, QStringList({"close:1", "port:1", "open:1"}));
}

TEST(SavePort, RefusalsStoreNothing)
{
    const struct {
        const char *why;
        int newPort;
        bool refuseSettings;
        bool refuseHandshaking;
        PortSetup::SaveOutcome outcome;
        QStringList events;
    } rows[] = {
        // The old port is restored and opened again, so the device stays reachable.
        {"port refused", 7, false, false, PortSetup::SaveOutcome::PortRefused,
            {"close:1", "port:1", "open:1"}},
        {"settings refused", 1, true, false, PortSetup::SaveOutcome::SettingsRefused, {}},
        {"handshaking refused", 1, false, true, PortSetup::SaveOutcome::HandshakingRefused, {}},
    };
    // In every row, the error text from the fake is shown once, the clock reset is signalled once,
    // port 1 ends up open again and the store holds no CommPort. A port refusal closes port 1
    // first and then reopens it; a settings or handshaking refusal does not touch the port.
    for (const auto &row : rows) {
        freshSettingsStore();
        Rig rig;
        rig.setup.Serial1();
        rig.port.events.clear();
        rig.port.refusedPorts = {7};
        rig.port.refuseSettings = row.refuseSettings;
        rig.port.refuseHandshaking = row.refuseHandshaking;
        rig.port.error = QStringLiteral("Erro do sistema");
        int resets = 0;
        QObject::connect(&rig.setup, &PortSetup::clockSequenceReset, [&resets] { ++resets; });
        EXPECT_EQ(rig.setup.savePort(row.newPort, "19200", "None", "8", "1"), row.outcome) << row.why;
        EXPECT_EQ(rig.port.events, row.events) << row.why;
        EXPECT_EQ(rig.prompter.texts(), QStringList({"Erro do sistema"})) << row.why;
        EXPECT_EQ(resets, 1) << row.why;
        EXPECT_EQ(rig.port.port, 1) << row.why;
        EXPECT_TRUE(rig.port.isOpen()) << row.why;
        EXPECT_TRUE(readStore("CommPort").isEmpty()) << row.why;
    }
}

TEST(PortPaths, MappedPortsAndDevicesFoundOnTheMachine)
{
    freshSettingsStore();
    EXPECT_FALSE(PortPaths::isMapped(3));
    PortPaths::setDevicePath(3, QStringLiteral("/dev/ttyUSB1"));
    // isMapped turns true only once setDevicePath has given port 3 a path, and devicePath then
    // returns that path.
    EXPECT_TRUE(PortPaths::isMapped(3));
    EXPECT_EQ(PortPaths::devicePath(3), u"/dev/ttyUSB1");

    QTemporaryDir dev;
    for (const char *name : {"ttyS10", "ttyS2", "ttyUSB0", "ttyACM0", "tty1", "null"})
        QFile(dev.filePath(QLatin1String(name))).open(QIODevice::WriteOnly);
    QDir(dev.path()).mkpath(QStringLiteral("serial/by-id"));
    QFile(dev.filePath(QStringLiteral("serial/by-id/usb-Caller_ID-if00"))).open(QIODevice::WriteOnly);
    // availableDevices scans the given folder. It leaves out tty1 and null and lists ttyUSB, then
    // ttyACM, then ttyS devices, ordering ttyS by number so ttyS2 comes before ttyS10. Files under
    // serial/by-id come last.
    QStringList found = PortPaths::availableDevices(dev.path());
    for (QString &path : found)
        path.remove(dev.path() + u'/');
    EXPECT_EQ(
        found, QStringList({"ttyUSB0", "ttyACM0", "ttyS2", "ttyS10", "serial/by-id/usb-Caller_ID-if00"}));
}

TEST(SavePort, ClosedPortIsOpenedOnTheNewNumberWithoutStoppingTheClock)
{
    freshSettingsStore();
    Rig rig;
    // The first open fails and the user agrees to configure a new port, so the port is left closed
    // before the save.
    rig.port.openResult = Open::Failed;
    rig.prompter.answers.enqueue(true);
    rig.setup.Serial1();
    rig.port.openResult = Open::Opened;
    rig.port.events.clear();
    int resets = 0;
    QObject::connect(&rig.setup, &PortSetup::clockSequenceReset, [&resets] { ++resets; });
    EXPECT_EQ(rig.setup.savePort(2, "19200", "None", "8", "1"), PortSetup::SaveOutcome::Saved);
    // A closed port is only renumbered and opened: there is no close event, PortWasOpen is false,
    // no clock reset is signalled, and the earlier problem text is gone from the status bar.
    EXPECT_EQ(rig.port.events, QStringList({"port:2", "open:2"}));
    EXPECT_FALSE(rig.setup.PortWasOpen);
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(rig.setup.Rodape().portProblem.isEmpty());
}
