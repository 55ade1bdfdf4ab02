#include "notify/CommandRunner.h"

#include "common/Clock.h"
#include "common/ProgramDir.h"
#include "notify/NotifyMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <unistd.h>

struct CommandRunner::Run {
    Job job;
    QProcess process;
    QTimer limit;
    QByteArray output;
    bool killed = false;
    bool done = false;
};

CommandRunner::CommandRunner(QString appDir, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_appDir(std::move(appDir))
    , m_clock(clock)
{
}

namespace {

// Ends the run's whole process group: a script's own children (a sleep, a pipeline) go with it.
// The group is the child's own, made before it ran anything; until then only the child exists.
void killGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
    process.kill();
}

} // namespace

CommandRunner::~CommandRunner()
{
    // Nothing waits on a command at the end of the program: the ones still running are stopped.
    for (auto &run : m_running) {
        run->process.disconnect();
        killGroup(run->process);
        run->process.waitForFinished(1000);
    }
}

QString CommandRunner::logPath() const
{
    return programFile(m_appDir, NotifyMessages::CommandLogFile);
}

void CommandRunner::run(const QString &program, const QStringList &arguments)
{
    m_queue.push_back(Job {program, arguments});
    startNext();
}

namespace {

QString quotedLine(const QString &program, const QStringList &arguments)
{
    QString line = program;
    for (const QString &a : arguments)
        line += QStringLiteral(" \"") + QString(a).replace(u'"', QStringLiteral("\\\"")) + u'"';
    return line;
}

// Why a program cannot be started, or empty when it can be tried.
QString whyNotStartable(const QString &program)
{
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return NotifyMessages::CommandMissing;
    if (!info.isFile() || !info.isExecutable())
        return NotifyMessages::CommandNotExecutable;
    return {};
}

} // namespace

void CommandRunner::startNext()
{
    while (!m_queue.empty() && int(m_running.size()) < MaxRunning) {
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        const QString why = whyNotStartable(job.program);
        if (!why.isEmpty()) {
            appendLog(quotedLine(job.program, job.arguments), why, {});
            emit problem(NotifyMessages::CommandNotStarted.arg(job.program, why));
            continue;
        }
        auto run = std::make_unique<Run>();
        Run *r = run.get();
        r->job = std::move(job);
        r->process.setProcessChannelMode(QProcess::MergedChannels);
        r->process.setProgram(r->job.program);
        r->process.setArguments(r->job.arguments);
        r->process.setWorkingDirectory(m_appDir);
        // A group of its own, so the time limit can end everything the command started.
        r->process.setChildProcessModifier([] { ::setpgid(0, 0); });
        connect(&r->process, &QProcess::readyRead, this, [r] {
            const QByteArray chunk = r->process.readAll();
            r->output += chunk.left(qMax<qsizetype>(0, MaxOutputBytes - r->output.size()));
        });
        connect(&r->process, &QProcess::finished, this, [this, r](int exitCode, QProcess::ExitStatus status) {
            r->output += r->process.readAll().left(qMax<qsizetype>(0, MaxOutputBytes - r->output.size()));
            if (r->killed)
                finish(r, NotifyMessages::CommandKilled.arg(m_timeLimitMs / 1000.0));
            else if (status == QProcess::CrashExit)
                finish(r, NotifyMessages::CommandCrashed);
            else
                finish(r, NotifyMessages::CommandExited.arg(exitCode));
        });
        connect(&r->process, &QProcess::errorOccurred, this, [this, r](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            const QString why = r->process.errorString();
            emit problem(NotifyMessages::CommandNotStarted.arg(r->job.program, why));
            finish(r, why);
        });
        r->limit.setSingleShot(true);
        connect(&r->limit, &QTimer::timeout, this, [r] {
            r->killed = true;
            killGroup(r->process);
        });
        m_running.push_back(std::move(run));
        r->limit.start(m_timeLimitMs);
        r->process.start(QIODevice::ReadOnly);
        emit started(r->job.program, r->job.arguments);
    }
}

void CommandRunner::finish(Run *run, const QString &status)
{
    if (run->done)
        return;
    run->done = true;
    run->limit.stop();
    appendLog(quotedLine(run->job.program, run->job.arguments), status, run->output);
    // The process object is still inside its own signal: it goes once control is back.
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if (it->get() == run) {
            Run *released = it->release();
            m_running.erase(it);
            released->process.disconnect(this);
            QTimer::singleShot(0, this, [released] { delete released; });
            break;
        }
    }
    emit finished();
    startNext();
}

void CommandRunner::appendLog(const QString &commandLine, const QString &status, const QByteArray &output)
{
    QFile log(logPath());
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray entry = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() + ' '
        + commandLine.toUtf8() + " -> " + status.toUtf8() + '\n';
    // Output lines indented under their command, so the log reads one run after another.
    if (!output.isEmpty()) {
        for (const QByteArray &line : output.split('\n')) {
            if (!line.isEmpty())
                entry += "    " + line + '\n';
        }
    }
    log.write(entry);
}
