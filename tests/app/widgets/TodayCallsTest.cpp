// Today's calls: "Arquivos" -> "Chamadas de hoje" (Ctrl+H) opens the history on today, and the
// Preferências option fills the call list from today's daily log at start, or says in the
// status bar why it did not.
#include "MainWindowFixture.h"
#include "app/AppMessages.h"
#include "calllog/CallListModel.h"
#include "calllog/CallLogRecord.h"
#include "history/widgets/HistoryWindow.h"
#include "settings/DeskSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a call-log record in which only the number, date and time vary; every other field is the
// same in all of these tests.
CallLogRecord call(const char *number, const char *date, const char *time)
{
    return {"R", "1", "", "", number, date, time, "--:--:--", "-"};
}

// Fixture that writes daily log files into the app directory, sets the start-up option, then reads
// back the call list and the status-bar notice once the main window is up.
class TodayCalls : public MainWindowFixture
{
protected:
    // Loads the desk settings, changes only the at-start option and saves them, so a window
    // started afterwards reads the new value.
    void setOption(bool on)
    {
        DeskSettings desk = DeskSettings::load();
        desk.todayCallsAtStart = on;
        desk.save();
    }
    // Starts the window as main() does; the port question is answered "Cancel".
    void start() { startWindow(); }
    // The log the tests treat as today's; its name has to agree with the day the window takes as
    // today, which the history filter checks below.
    QString todayLog() const { return dir.file(QStringLiteral("log1205.idc")); }
    // Joins every record's line form into one buffer and writes it in a single call, so the file
    // holds the calls in the order given.
    void writeLog(const QString &name, const QList<CallLogRecord> &calls)
    {
        QByteArray bytes;
        for (const CallLogRecord &c : calls)
            bytes += c.toLine();
        dir.write(name, bytes);
    }
    QString notice() const { return window->statusBar()->currentMessage(); }
    // Reads the phone-number column of each call-list row, top row first, so tests can check order
    // as well as content.
    QStringList numbers() const
    {
        QStringList out;
        for (int r = 0; r < state->callList.rowCount(); ++r)
            out.append(state->callList.text(r, CallListModel::Telefone));
        return out;
    }
};

} // namespace

TEST_F(TodayCalls, MenuItemAndCtrlHOpenTheHistoryOnTodayWithEveryCallOfTheDay)
{
    // The previous day's log holds one call, and it must not show up in today's history.
    writeLog(QStringLiteral("log1204.idc"), {call("1133330001", "04-Dez", "17:00")});
    writeLog(QStringLiteral("log1205.idc"),
        {call("1133330002", "05-Dez", "08:00"), call("1133330003", "05-Dez", "09:30")});
    start();
    QAction *today = window->action(QStringLiteral("ChamadasDeHoje"));
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->text(), u"Chamadas de hoje");
    EXPECT_EQ(today->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));

    // The history left open on another filter: "Chamadas de hoje" lets it go.
    window->action(QStringLiteral("Historico"))->trigger();
    auto *history = window->findChild<HistoryWindow *>();
    ASSERT_NE(history, nullptr);
    history->findChild<QLineEdit *>(QStringLiteral("number"))->setText(QStringLiteral("1133330001"));
    // Closing only posts the window's deletion; flushing deferred deletes here makes the findChild
    // below find the window opened by the action and not this closed one.
    history->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The same checks run once through the menu action and once through Ctrl+H, and each pass must
    // clear the number filter left by the pass before.
    for (const bool byKey : {false, true}) {
        if (byKey) {
            // The shortcut is delivered only to the active window.
            QApplication::setActiveWindow(window.get());
            QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
        } else {
            today->trigger();
        }
        history = window->findChild<HistoryWindow *>();
        ASSERT_NE(history, nullptr) << "by key: " << byKey;
        history->waitUntilShown();
        EXPECT_TRUE(history->isVisible()) << "by key: " << byKey;
        EXPECT_EQ(history->filter().from, QDate(2026, 12, 5)) << "by key: " << byKey;
        EXPECT_EQ(history->filter().to, QDate(2026, 12, 5)) << "by key: " << byKey;
        ASSERT_EQ(history->model().rowCount(), 2) << "by key: " << byKey;
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(history->model().callAt(r).day, QDate(2026, 12, 5)) << "by key: " << byKey;
        // Leaves a number filter set before closing, so the next opening has to drop it to show
        // both of today's calls.
        history->findChild<QLineEdit *>(QStringLiteral("number"))->setText(QStringLiteral("1133330003"));
        history->waitUntilShown();
        history->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TodayCalls, OptionOffLeavesTheListEmptyAtStart)
{
    writeLog(QStringLiteral("log1205.idc"), {call("1133330002", "05-Dez", "08:00")});
    start();
    EXPECT_EQ(state->callList.rowCount(), 0);
    EXPECT_FALSE(state->callLogLoader.isLoading());
    EXPECT_TRUE(notice().isEmpty());
}

TEST_F(TodayCalls, OptionOnFillsTheListInLogOrderBelowTheLiveCalls)
{
    // Enough calls that the log is still being read when a live call comes.
    QList<CallLogRecord> calls;
    // Three thousand records keep the loader busy after start long enough for a live call to
    // arrive while it is still reading.
    for (int i = 0; i < 3000; ++i)
        calls.append(call(QStringLiteral("11%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1().constData(),
            "05-Dez", "08:00"));
    writeLog(QStringLiteral("log1205.idc"), calls);
    setOption(true);
    start();
    ASSERT_TRUE(state->callLogLoader.isLoading());
    state->callList.Report(call("1199998888", "05-Dez", "14:08"));
    // Lets the read run to its end before the list is inspected.
    state->callLogLoader.finish();

    const QStringList shown = numbers();
    ASSERT_EQ(shown.size(), 3001);
    // The live call reported during the load stays on row 0, and the loaded calls follow below it
    // in file order, labelled upward from 1001.
    EXPECT_EQ(shown.first(), u"1199998888") << "the live call on top";
    EXPECT_EQ(state->callList.text(0, CallListModel::Label), u"---");
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(shown[i + 1], QStringLiteral("11%1").arg(i, 8, 10, QLatin1Char('0'))) << "row " << i + 1;
        ASSERT_EQ(state->callList.text(i + 1, CallListModel::Label), QString::number(1001 + i));
    }
    EXPECT_TRUE(notice().isEmpty());
    // Only the port question asked at start may appear; loading the log must raise no dialog of
    // its own.
    EXPECT_EQ(prompter.texts().size(), 1)
        << "only the port question: " << prompter.texts().join(u'|').toStdString();
}

TEST_F(TodayCalls, NoLogYetIsNoProblem)
{
    setOption(true);
    start();
    EXPECT_EQ(state->callList.rowCount(), 0);
    EXPECT_TRUE(notice().isEmpty());
}

TEST_F(TodayCalls, ABadLogOfTodayLeavesTheListEmptyAndSaysWhyInTheStatusBar)
{
    // Each case puts a different faulty file at today's path and names the status-bar text it
    // should produce.
    struct Case {
        const char *name;
        std::function<void(const QString &path)> make;
        QString message;
    };
    const QString shown = QDir::toNativeSeparators(todayLog());
    const QList<Case> cases {
        {"torn",
            [](const QString &path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(call("1133330002", "05-Dez", "08:00").toLine());
                // The second record stops in the middle of a field with no line end, like a write
                // that was cut off.
                f.write("\"R\",\"1\",\"\",\"\",\"11333");
            },
            AppMessages::TodayLogTorn.arg(shown)},
        {"1 GB",
            [](const QString &path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(call("1133330002", "05-Dez", "08:00").toLine());
                ASSERT_TRUE(f.resize(1024LL * 1024 * 1024)); // sparse: no disk used
            },
            AppMessages::TodayLogTooBig.arg(shown).arg(1024).arg(64)},
        {"unreadable", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); },
            AppMessages::TodayLogUnreadable.arg(shown, AppMessages::TodayLogNotAFile)},
    };
    setOption(true);
    for (const Case &c : cases) {
        c.make(todayLog());
        start();
        // The window comes up whatever is wrong with the log.
        EXPECT_TRUE(window->isVisible()) << c.name;
        EXPECT_EQ(state->callList.rowCount(), 0) << c.name;
        EXPECT_FALSE(state->callLogLoader.isLoading()) << c.name;
        EXPECT_EQ(notice(), c.message) << c.name;
        // Stopping the window and then removing both a file and a directory at the path clears
        // whatever the last case created before the next case starts.
        stopWindow();
        QFile::remove(todayLog());
        QDir(todayLog()).removeRecursively();
    }
}
