/*
 * Tests how one call becomes a command and how CommandRunner runs it. CommandDestination expands
 * the command line from the settings with the call's fields and hands the program and its
 * arguments to the runner. The runner starts processes, keeps at most MaxRunning at once and
 * queues the rest, and kills one at its time limit. It writes each outcome to comandos.log in the
 * temp folder, stamped by the clock, and emits problem and started. Commands end through the event
 * loop, so each test pumps it with waitIdle before reading the log or the collected signals.
 */
#include "notify/CommandRunner.h"
#include "common/Clock.h"
#include "notify/CommandDestination.h"
#include "notify/NotifySettings.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

#include <csignal>

namespace {

// Members are built in declaration order: dir and clock must come before runner, and settings and
// runner before destination, because each is passed to the next one's constructor.
struct CommandFixture {
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 13), QTime(9, 40, 5))};
    NotifySettings settings;
    CommandRunner runner {dir.path(), clock};
    CommandDestination destination {settings, runner};
    QStringList problems;
    QList<QStringList> starts;

    CommandFixture()
    {
        // problems collects the runner's messages, and starts keeps each argument list in start
        // order, so the ordering test can compare it with the calls.
        QObject::connect(&runner, &CommandRunner::problem, [this](const QString &m) { problems.append(m); });
        QObject::connect(&runner, &CommandRunner::started,
            [this](const QString &, const QStringList &arguments) { starts.append(arguments); });
    }

    // Writes a shell script with a shebang into the temp folder and returns its full path;
    // executable false leaves out the owner's execute bit for the "not executable" case.
    QString script(const QString &name, const QByteArray &body, bool executable = true)
    {
        dir.write(name, "#!/bin/sh\n" + body);
        QFile::setPermissions(dir.file(name),
            executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                       : QFile::ReadOwner | QFile::WriteOwner);
        return dir.file(name);
    }

    // Runs the event loop until every command has ended.
    bool waitIdle(int ms = 30000)
    {
        // Stops once nothing runs and nothing waits in the queue, and gives up after ms so a stuck
        // command fails the test instead of hanging it.
        QDeadlineTimer deadline(ms);
        while (runner.running() > 0 || runner.waiting() > 0) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // One more pass handles events that were still queued when the counters reached zero,
        // before the caller reads the log or the lists.
        QCoreApplication::processEvents();
        return true;
    }

    QString log() const { return QString::fromUtf8(dir.read(QStringLiteral("comandos.log"))); }
};

// Field 1 is the line, which becomes {linha} (x3 below); field 4 is the number and field 8 the
// name. Direction R expands {tipo} to Recebida.
CallEvent call(const QString &number, const QString &name)
{
    CallEvent c;
    c.record = {QStringLiteral("R"), QStringLiteral("3"), QString(), QString(), number,
        QStringLiteral("13-Dez"), QStringLiteral("09:40"), QStringLiteral("--:--:--"), name};
    c.when = QDateTime(QDate(2026, 12, 13), QTime(9, 40, 5));
    return c;
}

TEST(CommandPerCall, EachPlaceholderArrivesAsOneWholeArgument)
{
    CommandFixture f;
    const QString program
        = f.script(QStringLiteral("args.sh"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    // Only double quotes group words, and a placeholder always stays one argument, whatever
    // spaces, quotes or & it holds. Single quotes stay literal, and $HOME;ls reaches the program
    // as text, with no shell to expand it.
    f.settings.commandLine
        = program + QStringLiteral(" --nome {nome} \"{nome} ({numero})\" x{linha} '{tipo}' $HOME;ls");
    EXPECT_TRUE(
        f.destination.deliver(call(QStringLiteral("1133334444"), QStringLiteral("Pão \"Cia\" & Filhos"))));
    ASSERT_TRUE(f.waitIdle());
    // The log line has the clock's time, the program, each argument quoted with inner quotes
    // escaped, and the exit status, followed by the output indented by four spaces.
    EXPECT_EQ(f.log().toStdString(),
        QStringLiteral(
            "2026-12-13 09:40:05 %1 \"--nome\" \"Pão \\\"Cia\\\" & Filhos\" \"Pão \\\"Cia\\\" & Filhos "
            "(1133334444)\" \"x3\" \"'Recebida'\" \"$HOME;ls\" -> saída 0\n"
            "    [--nome]\n"
            "    [Pão \"Cia\" & Filhos]\n"
            "    [Pão \"Cia\" & Filhos (1133334444)]\n"
            "    [x3]\n"
            "    ['Recebida']\n" // only double quotes group words
            "    [$HOME;ls]\n")
            .arg(program)
            .toStdString());
    EXPECT_TRUE(f.problems.isEmpty());
}

TEST(CommandPerCall, ACommandThatHangsIsKilledAtItsTimeLimit)
{
    CommandFixture f;
    const QString program = f.script(QStringLiteral("hangs.sh"), "echo esperando\nexec sleep 60\n");
    // With a 500 ms limit, the 60 s sleep must be killed well inside 5 s, and the log keeps the
    // output printed before the kill.
    f.runner.setTimeLimitMs(500);
    QElapsedTimer elapsed;
    elapsed.start();
    f.runner.run(program, {});
    ASSERT_TRUE(f.waitIdle());
    EXPECT_LT(elapsed.elapsed(), 5000);
    EXPECT_TRUE(f.log().contains(QStringLiteral(" -> encerrado após 0.5 s sem terminar\n    esperando\n")))
        << f.log().toStdString();
}

// Whether a process still runs: gone, or a zombie waiting for its reaper, counts as ended.
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The state letter sits two characters after the last ')', since the name in parentheses may
    // itself hold ')'. For example, "42 (sleep) S …" gives S, and Z marks a zombie.
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text.at(close + 2) != 'Z';
}

// A script whose own child (here a sleep in the background) outlives it unless the whole group
// is ended: the time limit ends both, and no stray process stays behind.
TEST(CommandPerCall, TheTimeLimitEndsTheCommandsChildrenToo)
{
    CommandFixture f;
    const QString pidFile = f.dir.file(QStringLiteral("filho.pid"));
    const QString program = f.script(QStringLiteral("filho.sh"), "sleep 30 &\necho $! > \"$1\"\nwait\n");
    f.runner.setTimeLimitMs(500);
    f.runner.run(program, {pidFile});
    ASSERT_TRUE(f.waitIdle());
    EXPECT_TRUE(f.log().contains(QStringLiteral(" -> encerrado após 0.5 s sem terminar")))
        << f.log().toStdString();
    const qint64 child = f.dir.read(QStringLiteral("filho.pid")).trimmed().toLongLong();
    ASSERT_GT(child, 0);
    // The child may take a moment to end once its group is signalled, so this polls for up to 3 s.
    // A survivor is killed here so it does not outlive the test.
    QDeadlineTimer deadline(3000);
    while (processRuns(child) && !deadline.hasExpired())
        QThread::msleep(20);
    const bool stray = processRuns(child);
    if (stray)
        ::kill(pid_t(child), SIGKILL);
    EXPECT_FALSE(stray) << "the script's sleep outlived the time limit";
}

TEST(CommandPerCall, AHundredCallsInOneSecondRunEveryCommandInOrderAtMostFourAtOnce)
{
    CommandFixture f;
    const QString trace = f.dir.file(QStringLiteral("trace.txt"));
    const QString program = f.script(
        QStringLiteral("trace.sh"), "echo \"start $1\" >> \"$2\"\nsleep 0.05\necho \"end $1\" >> \"$2\"\n");
    f.settings.commandLine = QStringLiteral("%1 {numero} \"%2\"").arg(program, trace);
    QStringList numbers;
    for (int i = 0; i < 100; ++i) {
        numbers.append(QStringLiteral("11%1").arg(33330000 + i));
        f.destination.deliver(call(numbers.last(), QStringLiteral("-")));
    }
    // deliver does not wait: right after the loop, MaxRunning commands already run and the other
    // 100 - MaxRunning wait in the queue.
    EXPECT_EQ(f.runner.running(), CommandRunner::MaxRunning);
    EXPECT_EQ(f.runner.waiting(), 100 - CommandRunner::MaxRunning);
    ASSERT_TRUE(f.waitIdle());

    ASSERT_EQ(f.starts.size(), 100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(f.starts[i].first(), numbers[i]);
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int runningNow = 0, mostAtOnce = 0, ended = 0;
    QSet<QString> started;
    // Each start line raises the running count and each end line lowers it. The peak seen in the
    // trace must not exceed MaxRunning.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("start ")) {
            started.insert(QString::fromLatin1(line.mid(6)));
            mostAtOnce = std::max(mostAtOnce, ++runningNow);
        } else if (line.startsWith("end ")) {
            --runningNow;
            ++ended;
        }
    }
    EXPECT_EQ(started.size(), 100);
    EXPECT_EQ(ended, 100);
    EXPECT_LE(mostAtOnce, CommandRunner::MaxRunning);
    EXPECT_EQ(f.log().count(QStringLiteral(" -> saída 0\n")), 100);
}

TEST(CommandPerCall, AProgramThatCannotRunLeavesOneLineAndAMessage)
{
    const struct {
        const char *program;
        QString expected;
    } cases[] = {
        {"nao-existe/avisa.sh", QStringLiteral("o programa não existe")},
        {"avisa.sh", QStringLiteral("o programa não é executável")}, // written without the x bit
        {"", QStringLiteral("o programa não é executável")}, // the folder itself
    };
    for (const auto &c : cases) {
        CommandFixture f;
        f.script(QStringLiteral("avisa.sh"), "echo oi\n", false);
        // An empty name gives the folder's own path. deliver still returns true, and the failure
        // shows up later as one log line without output and one problem message.
        const QString program = f.dir.file(QString::fromLatin1(c.program));
        f.settings.commandLine = QStringLiteral("\"%1\" {numero}").arg(program);
        EXPECT_TRUE(f.destination.deliver(call(QStringLiteral("1133334444"), QStringLiteral("Ana"))))
            << c.program;
        ASSERT_TRUE(f.waitIdle());
        EXPECT_EQ(
            f.log(), QStringLiteral("2026-12-13 09:40:05 %1 \"1133334444\" -> %2\n").arg(program, c.expected))
            << c.program;
        EXPECT_EQ(f.problems,
            QStringList {QStringLiteral("Comando não executado: %1 (%2)").arg(program, c.expected)});
    }
}

} // namespace
