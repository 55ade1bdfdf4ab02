// What the desk preferences do outside the windows: the autostart entry, the daily copy of
// the phone book, the close box's decision and whether calls are being recorded.
#include "app/AppMessages.h"
#include "app/AutostartEntry.h"
#include "app/ClosePolicy.h"
#include "app/MonitoringStatus.h"
#include "app/ProgramState.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "phonebook/PhoneBookBackup.h"
#include "settings/SettingsStore.h"
#include "support/Openers.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Each case pairs a program path with the Exec value the file must hold: a plain path stays bare,
// one with a space, quote or other special character goes in double quotes with the inner special
// characters escaped and every backslash doubled again for the file's own string level, and a
// percent is doubled.
TEST(AutostartEntry, ExecArgumentIsQuotedAsDesktopEntriesRead)
{
    const struct {
        const char *program;
        const char *inFile; // as the Exec value is written in the file
    } cases[] = {
        {"/usr/bin/duvcid", "/usr/bin/duvcid"}, {"/opt/Duv Cid/duvcid", "\"/opt/Duv Cid/duvcid\""},
        {"/home/ana/it's/duvcid", "\"/home/ana/it's/duvcid\""},
        {"/x/a\"b$c/duvcid", "\"/x/a\\\\\"b\\\\$c/duvcid\""}, // quote-level \" and \$, each \ doubled
        {"/x/back\\slash/duvcid", "\"/x/back\\\\\\\\slash/duvcid\""}, // \ -> \\ in quotes -> \\\\ in the file
        {"/x/a`b;c/duvcid", "\"/x/a\\\\`b;c/duvcid\""},
        {"/x/100%/duvcid", "/x/100%%/duvcid"}, // a field code otherwise
        {"/x/new\nline", "\"/x/new\\nline\""}, // the line ends nowhere inside the value
    };
    // Streaming the program path names the failing case, since every failure in the loop is
    // reported at the same line.
    for (const auto &c : cases)
        EXPECT_EQ(AutostartEntry::execArgument(QString::fromUtf8(c.program)), QString::fromUtf8(c.inFile))
            << c.program;
}

TEST(AutostartEntry, WrittenWhereTheSessionLooksAndRemovedWhenOff)
{
    freshSettingsStore(); // XDG_CONFIG_HOME is a private folder
    // The expected path is built from XDG_CONFIG_HOME, so it matches only while freshSettingsStore
    // points that variable at its private folder.
    const QString expected
        = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/duvcid.desktop");
    EXPECT_EQ(AutostartEntry::path(), expected);

    QString error;
    // A path with a space checks that apply writes the quoted Exec value that execArgument gives.
    ASSERT_TRUE(AutostartEntry::apply(true, QStringLiteral("/opt/Duv Cid/duvcid"), &error))
        << error.toStdString();
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Splitting into lines and checking with contains leaves the order of the keys after the
    // header free.
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines.first(), u"[Desktop Entry]");
    for (const char *line : {"Type=Application", "Exec=\"/opt/Duv Cid/duvcid\"", "Terminal=false",
             "Name=DuvCid - Identificador de Chamadas"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    // The only keys the entry has, each once.
    QSettings parsed(expected, QSettings::IniFormat);
    // Read back as INI, the file has a single group, so nothing sits outside the entry's own
    // header.
    EXPECT_EQ(parsed.childGroups(), QStringList {"Desktop Entry"});

    // Turning the entry off deletes the file.
    ASSERT_TRUE(AutostartEntry::apply(false, QStringLiteral("/opt/Duv Cid/duvcid"), &error));
    EXPECT_FALSE(QFile::exists(expected));
    // Removing an entry that is already gone, even with an empty program path, still reports
    // success.
    EXPECT_TRUE(AutostartEntry::apply(false, QString(), &error)) << "already off";
}

// The table's optional fields double as checks: a set reply or confirm means that question is
// asked exactly once and gives that answer, an empty one means it must not be asked at all, and
// storedAfter is what closeAction holds on the settings object after decide.
TEST(ClosePolicy, NeverQuitsUnaskedAndRemembersOnlyWhenTold)
{
    using A = DeskSettings::CloseAction;
    using Answer = ClosePolicy::Answer;
    using Outcome = ClosePolicy::Outcome;
    const struct {
        const char *why;
        A stored;
        bool tray;
        bool sessionEnding;
        std::optional<ClosePolicy::Reply> reply; // nullopt: the tray question must not be asked
        std::optional<bool> confirm; // nullopt: the quit question must not be asked
        Outcome outcome;
        A storedAfter;
    } cases[] = {
        {"no tray: the quit is confirmed", A::Ask, false, false, {}, true, Outcome::Quit, A::Ask},
        {"no tray: cancel keeps monitoring", A::Ask, false, false, {}, false, Outcome::StayOpen, A::Ask},
        {"no tray, remembered quit: still confirmed", A::Quit, false, false, {}, false, Outcome::StayOpen,
            A::Quit},
        {"no tray, remembered tray: minimised, a hidden window could not come back", A::MinimizeToTray, false,
            false, {}, {}, Outcome::Minimize, A::MinimizeToTray},
        {"session ending never asks", A::Ask, true, true, {}, {}, Outcome::Quit, A::Ask},
        {"session ending without a tray never asks", A::Ask, false, true, {}, {}, Outcome::Quit, A::Ask},
        {"session ending with tray remembered still quits", A::MinimizeToTray, true, true, {}, {},
            Outcome::Quit, A::MinimizeToTray},
        {"asked: to the tray", A::Ask, true, false, ClosePolicy::Reply {Answer::MinimizeToTray, false}, {},
            Outcome::HideToTray, A::Ask},
        {"asked: quit", A::Ask, true, false, ClosePolicy::Reply {Answer::Quit, false}, {}, Outcome::Quit,
            A::Ask},
        {"asked: cancel", A::Ask, true, false, ClosePolicy::Reply {Answer::Cancel, false}, {},
            Outcome::StayOpen, A::Ask},
        {"cancel is never remembered", A::Ask, true, false, ClosePolicy::Reply {Answer::Cancel, true}, {},
            Outcome::StayOpen, A::Ask},
        {"tray, remembered", A::Ask, true, false, ClosePolicy::Reply {Answer::MinimizeToTray, true}, {},
            Outcome::HideToTray, A::MinimizeToTray},
        {"quit, remembered", A::Ask, true, false, ClosePolicy::Reply {Answer::Quit, true}, {}, Outcome::Quit,
            A::Quit},
        {"remembered tray", A::MinimizeToTray, true, false, {}, {}, Outcome::HideToTray, A::MinimizeToTray},
        {"remembered quit", A::Quit, true, false, {}, {}, Outcome::Quit, A::Quit},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty settings store, so the load below sees only what this
        // case's decide saved.
        freshSettingsStore();
        DeskSettings desk;
        desk.closeAction = c.stored;
        ClosePolicy policy(desk);
        int asked = 0;
        int confirmAsked = 0;
        // decide gets whether a tray exists, whether the session is ending, and two callbacks: the
        // first asks where to go and returns a Reply, the second confirms a quit; counting their
        // calls shows which questions were asked.
        const Outcome outcome = policy.decide(
            c.tray, c.sessionEnding,
            [&] {
                ++asked;
                // The fallback only matters when the question should not have been asked, and then
                // the count check fails anyway.
                return c.reply.value_or(ClosePolicy::Reply {});
            },
            [&] {
                ++confirmAsked;
                return c.confirm.value_or(false);
            });
        EXPECT_EQ(outcome, c.outcome) << c.why;
        EXPECT_EQ(asked, c.reply ? 1 : 0) << c.why;
        EXPECT_EQ(confirmAsked, c.confirm ? 1 : 0) << c.why;
        EXPECT_EQ(desk.closeAction, c.storedAfter) << c.why;
        // What is remembered is in DuvCid.conf for the next start.
        EXPECT_EQ(DeskSettings::load().closeAction, c.storedAfter != c.stored ? c.storedAfter : A::Ask)
            << c.why;
    }
}

TEST(MonitoringStatus, LostUntilThePortWorksWithTheReasonInTheBannerAndTheTip)
{
    MonitoringStatus status;
    QList<bool> changed;
    // Every changed emission is kept with its value, so the test counts transitions and not just
    // the final state.
    QObject::connect(&status, &MonitoringStatus::changed, [&](bool recording) { changed.append(recording); });
    // A new status starts as recording, with an empty banner and the plain tray tip.
    EXPECT_TRUE(status.recording());
    EXPECT_TRUE(status.bannerText().isEmpty());
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip);

    status.portLost(QStringLiteral("Aparelho desconectado (/dev/ttyUSB0): removido"));
    EXPECT_FALSE(status.recording());
    EXPECT_TRUE(status.bannerText().contains(u"NÃO estão sendo identificadas nem registradas"));
    EXPECT_TRUE(status.bannerText().contains(u"/dev/ttyUSB0"));
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip + u'\n' + AppMessages::TrayNotRecording);
    // Repeating the same loss, or giving one with an empty reason, neither replaces the reason nor
    // emits changed again, which is why changed holds a single entry below.
    status.portLost(QStringLiteral("Aparelho desconectado (/dev/ttyUSB0): removido")); // the same loss again
    status.portLost(QString()); // no better text: the reason stays
    EXPECT_TRUE(status.bannerText().contains(u"/dev/ttyUSB0"));
    EXPECT_EQ(changed.size(), 1);

    // Two portWorks calls give one change back to recording, so changed ends as false then true.
    status.portWorks();
    status.portWorks();
    EXPECT_TRUE(status.recording());
    EXPECT_TRUE(status.bannerText().isEmpty());
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip);
    EXPECT_EQ(changed, (QList<bool> {false, true}));
}

// A device that does not answer its poll stops the recording as surely as a lost port; the
// lost port, the bigger problem, is what the banner names while both hold.
TEST(MonitoringStatus, SilentDeviceHasItsOwnTextAndALostPortComesFirst)
{
    MonitoringStatus status;
    QList<bool> changed;
    QObject::connect(&status, &MonitoringStatus::changed, [&](bool recording) { changed.append(recording); });
    const QString silent = QStringLiteral("O aparelho não responde em Com3");

    // The second report of the same silence emits nothing.
    status.deviceSilent(QStringLiteral("Com3"));
    status.deviceSilent(QStringLiteral("Com3"));
    EXPECT_FALSE(status.recording());
    EXPECT_EQ(status.bannerText(), silent);
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip + u'\n' + silent);

    status.portLost(QStringLiteral("Aparelho desconectado (/dev/ttyUSB0): removido"));
    EXPECT_TRUE(status.bannerText().contains(u"/dev/ttyUSB0"));
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip + u'\n' + AppMessages::TrayNotRecording);
    status.portWorks();
    EXPECT_EQ(status.bannerText(), silent) << "the port is back, the device still says nothing";
    EXPECT_FALSE(status.recording());

    status.deviceAnswers();
    status.deviceAnswers();
    EXPECT_TRUE(status.recording());
    EXPECT_TRUE(status.bannerText().isEmpty());
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip);
    // changed fires whenever what is shown changes, carrying the recording flag: false for the
    // silence, false again for the lost port, false when the port is back and the silence shows
    // again, then true when the device answers.
    EXPECT_EQ(changed, (QList<bool> {false, false, false, true}));

    // Silence that comes and goes while the port is lost changes nothing shown.
    status.portLost(QStringLiteral("Aparelho desconectado (/dev/ttyUSB0): removido"));
    // Clearing here isolates the emissions of the silence and answer that follow while the port is
    // still lost.
    changed.clear();
    status.deviceSilent(QStringLiteral("Com3"));
    status.deviceAnswers();
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(status.bannerText().contains(u"/dev/ttyUSB0"));
}

// A desk loses the broker, not a device: the texts must not send the user to the device.
TEST(MonitoringStatus, OnADeskTheBannerAndTheTipSpeakOfTheBroker)
{
    MonitoringStatus status;
    // With setFromBroker on, portLost's reason appears in the banner as given and the tip uses the
    // desk's own not-receiving text.
    status.setFromBroker(true);
    const QString why = QStringLiteral("O broker recusou o usuário ou a senha");
    status.portLost(why);
    EXPECT_TRUE(status.bannerText().contains(why));
    EXPECT_FALSE(status.bannerText().contains(u"aparelho"));
    EXPECT_EQ(status.trayTip(), AppMessages::TrayTip + u'\n' + AppMessages::DeskTrayNotReceiving);
    status.portWorks();
    EXPECT_TRUE(status.bannerText().isEmpty());
}

// Each test gets a fresh settings store, a phone.dat of 1200 'a' bytes in the app folder, and a
// ProgramState with a fixed autostart program, and every deskProblem message is collected in
// problems.
class DeskPreferences : public ::testing::Test
{
protected:
    void SetUp() override
    {
        freshSettingsStore();
        // The known content lets backup tests compare a copy byte for byte with the phone book it
        // came from.
        app.write("phone.dat", QByteArray(1200, 'a'));
        state = std::make_unique<ProgramState>(app.path(), clock, prompter, opener);
        state->setAutostartProgram(QStringLiteral("/usr/bin/duvcid"));
        QObject::connect(
            state.get(), &ProgramState::deskProblem, [this](const QString &m) { problems.append(m); });
    }

    TempAppDir app;
    TempAppDir backups;
    // The fixed clock lets backup tests move the time across a day boundary by hand.
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(8, 0))};
    ScriptedPrompter prompter;
    NoOpener opener;
    std::unique_ptr<ProgramState> state;
    QStringList problems;
};

TEST_F(DeskPreferences, ApplyingWritesOrRemovesTheAutostartEntry)
{
    state->desk.startWithSystem = true;
    // applyDeskSettings writes or removes the autostart entry to match startWithSystem, reporting
    // nothing when that succeeds.
    state->applyDeskSettings();
    EXPECT_TRUE(QFile::exists(AutostartEntry::path()));
    state->desk.startWithSystem = false;
    state->applyDeskSettings();
    EXPECT_FALSE(QFile::exists(AutostartEntry::path()));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    // A file where the autostart folder should be: the entry cannot be written, and it is said.
    const QString folder = QFileInfo(AutostartEntry::path()).absolutePath();
    // Replacing the autostart folder with a plain file makes writing the entry fail; the file is
    // removed right after applyDeskSettings so the path is free again.
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    state->desk.startWithSystem = true;
    state->applyDeskSettings();
    QFile::remove(folder);
    // The failure reaches the user as exactly one deskProblem.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("Não foi possível alterar o início com o sistema")))
        << problems[0].toStdString();
}

TEST_F(DeskPreferences, BackupAtStartAndShutdownAFailureIsToldAndTriedAgainTheNextDay)
{
    const QByteArray phoneDat = app.read("phone.dat");
    // The backup folder does not exist yet, so the copy made when the settings are applied fails
    // and is reported once.
    state->desk.backupFolder = backups.file("pen-drive"); // not plugged in yet
    state->applyDeskSettings();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(
        QStringLiteral("Cópia diária da agenda não gravada em ") + backups.file("pen-drive")))
        << problems[0].toStdString();
    // The failed copy leaves the phone book itself as it was.
    EXPECT_EQ(app.read("phone.dat"), phoneDat);

    // The day's check does not try again the same day ...
    QDir().mkpath(backups.file("pen-drive"));
    clock.set(QDateTime(QDate(2026, 12, 5), QTime(18, 0)));
    // The folder now exists, yet a later call on the same day copies nothing, since that day's
    // attempt already took place even though it failed.
    state->backUpPhoneBook();
    EXPECT_TRUE(PhoneBookBackup::copiesIn(backups.file("pen-drive")).isEmpty());
    // ... but the next day it does, with the program still running.
    clock.set(QDateTime(QDate(2026, 12, 6), QTime(0, 10)));
    // After midnight the same call copies into the folder under the new day's name and adds no
    // problem.
    state->backUpPhoneBook();
    EXPECT_EQ(PhoneBookBackup::copiesIn(backups.file("pen-drive")), QStringList {"agenda-2026-12-06.dat"});
    EXPECT_EQ(problems.size(), 1);

    // The shutdown replaces the day's copy with the phone book as it is then.
    app.write("phone.dat", QByteArray(600, 'b'));
    // Passing true, as at shutdown, overwrites the day's existing copy, so it now holds the 600
    // 'b' bytes instead of the earlier content.
    state->backUpPhoneBook(true);
    QFile copy(backups.file("pen-drive/agenda-2026-12-06.dat"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(600, 'b'));
}

TEST_F(DeskPreferences, AFreshInstallationCopiesThePhoneBookDailyIntoAFolderBesideTheProgram)
{
    // The default backup folder is the relative name copias, which the copy below resolves inside
    // the app folder.
    ASSERT_EQ(state->desk.backupFolder, QStringLiteral("copias"));
    state->applyDeskSettings();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    // Applying the settings creates the folder and the day's copy at once, with no problem
    // reported.
    EXPECT_EQ(PhoneBookBackup::copiesIn(app.file("copias")), QStringList {"agenda-2026-12-05.dat"});
    QFile copy(app.file("copias/agenda-2026-12-05.dat"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray(1200, 'a'));
}

} // namespace
