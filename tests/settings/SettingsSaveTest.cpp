// The settings window's Save without the window: the order of the writes, and what each refusal
// leaves stored and says.
#include "settings/SettingsSave.h"
#include "common/Prompter.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigRecord.h"
#include "settings/LiveSettings.h"
#include "settings/PortSetup.h"

#include "SettingsStore.h"
#include "support/FakeSerialPort.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>

#include <functional>

namespace {

// Logs every box shown into the same list as the save's signals, with the length of
// config.dvn at that moment.
class LoggingPrompter final : public Prompter
{
public:
    // The prompter keeps a reference to the test's log, so the log must outlive it.
    // SettingsSaveTest declares log before prompter.
    LoggingPrompter(QStringList &log, QString configPath)
        : m_log(log)
        , m_configPath(std::move(configPath))
    {
    }
    // There is one entry per box shown, in log order: the size of config.dvn in bytes at that
    // moment, or -1 when it is not a regular file.
    QList<qint64> configSizeAtMessage;

    void message(const QString &text, Icon icon) override
    {
        m_log.append((icon == Icon::Exclamation ? QStringLiteral("warn:") : QStringLiteral("info:")) + text);
        configSizeAtMessage.append(QFileInfo(m_configPath).isFile() ? QFileInfo(m_configPath).size() : -1);
    }
    void notify(const QString &text, Icon icon) override { message(text, icon); }
    // Every question is logged and then answered OK or Yes, so a save never stops at a prompt.
    bool askOkCancel(const QString &text, Icon icon) override { return message(text, icon), true; }
    bool askYesNo(const QString &text, Icon icon) override { return message(text, icon), true; }
    std::optional<QString> input(const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }

private:
    QStringList &m_log;
    QString m_configPath;
};

// The fixture builds a ConfigFile over a temporary app folder, a FakeSerialPort, a PortSetup and
// the SettingsSave under test, all sharing one LiveSettings. Each SettingsSave signal is appended
// to the same log as the prompter's boxes.
class SettingsSaveTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        freshSettingsStore();
        config.SETUP(live, {QStringLiteral("DejaVu Sans")});
        // The port starts open on port 1, so a save to port 4 must close it first.
        port.opened = true;
        const auto note
            = [this](const char *what) { return [this, what] { log.append(QLatin1String(what)); }; };
        QObject::connect(&save, &SettingsSave::appearanceChanged,
            [this] { log.append(QStringLiteral("appearance:") + live.BackColorValue); });
        QObject::connect(&save, &SettingsSave::webTemplateSaveRequested, note("template"));
        QObject::connect(&save, &SettingsSave::saved, note("saved"));
        QObject::connect(&save, &SettingsSave::clockSettingsRequested, note("clock"));
        QObject::connect(&save, &SettingsSave::rodapeRequested, note("rodape"));
        QObject::connect(&save, &SettingsSave::finished, note("finished"));
    }
    QByteArray record() const { return dir.read(QStringLiteral("config.dvn")); }
    static QString storePath()
    {
        // This is the file QSettings uses for organisation and application DuvCid. The refusal
        // test puts a folder in its place so the store cannot be written.
        return QSettings(QStringLiteral("DuvCid"), QStringLiteral("DuvCid")).fileName();
    }

    // Members are built in this order: the folder and log exist before the prompter that refers to
    // them, and live, config, port and portSetup exist before save.
    TempAppDir dir;
    QStringList log;
    LiveSettings live;
    FakeSerialPort port;
    LoggingPrompter prompter {log, dir.file(QStringLiteral("config.dvn"))};
    ConfigFile config {dir.path()};
    PortSetup portSetup {port, prompter, live};
    SettingsSave save {live, config, portSetup, prompter};
};

} // namespace

TEST_F(SettingsSaveTest, StoresEverythingInOrderAfterTheRestartNotice)
{
    live.PortFailed = 9;
    live.BackColorName = QStringLiteral("verd2");
    live.CbUser = QStringLiteral("Senior");
    // The GetCor table gives verd2 as 49152, which is 0x00C000, so this is the value expected in
    // the appearance entry.
    const QString green = QString::number(0x00C000);

    EXPECT_EQ(save.save({4, QStringLiteral("None"), QStringLiteral("1")}), SettingsSave::Outcome::Saved);

    EXPECT_EQ(log,
        QStringList({"appearance:" + green, "warn:" + SettingsSaveMessages::MustRestart, "template", "saved",
            "clock", "rodape", "finished", "warn:" + PortMessages::Restart}))
        << "colour values set before they are applied; the window closes before the last notice";
    EXPECT_EQ(prompter.configSizeAtMessage.value(0), 0) << "nothing written before the restart notice";
    EXPECT_EQ(ConfigRecord::UserLevel.read(record()), u"Senior");
    // The port moves from 1 to 4, and the store then holds the new number and the default
    // parameter text.
    EXPECT_EQ(port.events, QStringList({"close:1", "port:4", "open:4"}));
    EXPECT_EQ(readStore(QStringLiteral("CommPort")), u"4");
    EXPECT_EQ(readStore(QStringLiteral("Settings")), u"19200,N,8,1");
}

TEST_F(SettingsSaveTest, ARefusalSaysWhyAndLeavesOnlyWhatWasWrittenBeforeIt)
{
    using Outcome = SettingsSave::Outcome;
    namespace M = SettingsSaveMessages;
    const QString appearance = QStringLiteral("appearance:") + live.BackColorValue;
    // Each row breaks one target and gives the expected outcome, the log entries between the
    // appearance entry and the final warning, and whether config.dvn received the new user level.
    // It also gives the refusal text that should be shown.
    const struct {
        const char *why;
        std::function<void(SettingsSaveTest &)> breakIt;
        Outcome outcome;
        bool recordWritten;
        QStringList between; // what happened between the colours and the refusal
        std::function<QString(SettingsSaveTest &)> said;
    } rows[] = {
        {"DuvCid.conf cannot be written: nothing is",
            [](SettingsSaveTest &) {
                QFile::remove(storePath());
                // A folder at the store's path makes the QSettings write fail.
                ASSERT_TRUE(QDir().mkpath(storePath()));
            },
            Outcome::StoreRefused, false, {},
            [](SettingsSaveTest &) { return M::StoreSaveFailed.arg(storePath()); }},
        {"config.dvn cannot be replaced: nothing else is written",
            [](SettingsSaveTest &t) {
                QFile::remove(t.dir.file(QStringLiteral("config.dvn")));
                // A folder named config.dvn makes replacing the record fail, and the config's
                // errorString supplies the text shown.
                ASSERT_TRUE(QDir(t.dir.path()).mkdir(QStringLiteral("config.dvn")));
            },
            Outcome::ConfigRefused, false, {},
            [](SettingsSaveTest &t) { return M::SaveFailed.arg(t.config.errorString()); }},
        {"port refused: config.dvn and the template stay written",
            [](SettingsSaveTest &t) { t.port.refusedPorts = {4}; }, Outcome::PortRefused, true,
            {"template", "saved", "clock"}, [](SettingsSaveTest &t) { return t.port.error; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        freshSettingsStore();
        log.clear();
        port.events.clear();
        port.refusedPorts.clear();
        row.breakIt(*this);
        // The guard removes either folder after each row, even when a check failed, so the next
        // row starts with writable paths. rmdir does nothing to a regular file.
        auto mend = qScopeGuard([this] {
            QDir().rmdir(storePath());
            QDir(dir.path()).rmdir(QStringLiteral("config.dvn"));
        });
        // Junior is only written in this test, so finding it in config.dvn shows that this row's
        // save wrote the record.
        live.CbUser = QStringLiteral("Junior");

        EXPECT_EQ(save.save({4, QStringLiteral("None"), QStringLiteral("1")}), row.outcome);

        EXPECT_EQ(log, QStringList {appearance} + row.between + QStringList {"warn:" + row.said(*this)});
        EXPECT_EQ(ConfigRecord::UserLevel.read(record()) == u"Junior", row.recordWritten);
        EXPECT_TRUE(readStore(QStringLiteral("CommPort")).isEmpty()) << "the port values as they were";
        EXPECT_EQ(port.port, 1) << "the port as it was";
    }
}
