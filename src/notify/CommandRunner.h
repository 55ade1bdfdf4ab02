#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

class Clock;
class QProcess;
class QTimer;

// Runs the command of each call: the program with its arguments, never through a shell, at
// most MaxRunning at once; later ones wait in order and none is dropped. Each run is a process
// group of its own; a run that passes its time limit is killed with the whole group. Each run's output and
// exit status are appended to comandos.log in the program folder; a program that cannot be started leaves one
// line there and is announced.
class CommandRunner final : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRunning = 4;
    // Output kept in the log per run; the rest is read and dropped.
    static constexpr qsizetype MaxOutputBytes = 64 * 1024;

    CommandRunner(QString appDir, const Clock &clock, QObject *parent = nullptr);
    ~CommandRunner() override;

    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }
    void run(const QString &program, const QStringList &arguments);

    int running() const { return int(m_running.size()); }
    int waiting() const { return int(m_queue.size()); }
    QString logPath() const;

signals:
    // A program could not be started (missing, not executable): the status bar's text.
    void problem(const QString &message);
    // A program was started with these arguments.
    void started(const QString &program, const QStringList &arguments);
    // A run ended (its log entry is written).
    void finished();

private:
    struct Job {
        QString program;
        QStringList arguments;
    };
    struct Run;

    void startNext();
    void finish(Run *run, const QString &status);
    void appendLog(const QString &commandLine, const QString &status, const QByteArray &output);

    QString m_appDir;
    const Clock &m_clock;
    int m_timeLimitMs = 10000;
    std::deque<Job> m_queue;
    std::vector<std::unique_ptr<Run>> m_running;
};
