// Soak: the real program (offscreen) against cidsim sending 100 000 calls as fast as the
// pseudo-terminal takes them. Reports the time, the records in the daily log and the
// program's resident memory before and after.
#include "common/TimeStamps.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <csignal>

namespace {

// Same parsing as the program's own reading, for the process with this pid.
qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A missing log counts as 0 lines, so polling goes on until the file appears. A last line without
// a newline is not counted.
qint64 countLines(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

// Checks `done` every 50 ms and gives up once `ms` have passed without it holding.
bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace

static void BM_Soak_100000Calls(benchmark::State &state)
{
    const int calls = int(state.range(0));
    for (auto _ : state) {
        // Building the folders and starting both processes is left out of the measured time.
        state.PauseTiming();
        QTemporaryDir root;
        const QString appDir = root.filePath(QStringLiteral("app"));
        QDir().mkpath(appDir);
        QDir().mkpath(root.filePath(QStringLiteral("config/DuvCid")));
        // The daily log is looked for in `appDir`, next to the copied program.
        QFile::copy(QStringLiteral(DUVCID_BUILD_DIR "/duvcid"), appDir + QStringLiteral("/duvcid"));
        const QString tty = root.filePath(QStringLiteral("tty"));
        {
            // The scope ends the store before the program starts, so Com1 is already written to
            // the file it reads.
            QSettings store(root.filePath(QStringLiteral("config/DuvCid/DuvCid.conf")), QSettings::IniFormat);
            store.setValue(QStringLiteral("Properties/Com1"), tty);
        }
        QProcess sim;
        sim.start(QStringLiteral(DUVCID_BUILD_DIR "/cidsim"),
            {QStringLiteral("--fast"), QStringLiteral("--link"), tty, QStringLiteral("--log"),
                QStringLiteral("/dev/null")});
        // Waits for cidsim's first output before the program is started. On failure the benchmark
        // stops at once.
        if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
            state.SkipWithError("cidsim did not start");
            return;
        }
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes the program read the DuvCid.conf written above instead of the user's settings.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        app.setProcessEnvironment(env);
        app.start(appDir + QStringLiteral("/duvcid"), {});
        if (!app.waitForStarted(5000)) {
            state.SkipWithError("duvcid did not start");
            return;
        }
        // Gives the program 2 s to start before the first memory reading.
        QThread::msleep(2000);
        const qint64 rssBefore = residentKiB(app.processId());
        const QString log = appDir + QStringLiteral("/log") + auxD1(QDateTime::currentDateTime()).DayStamp
            + QStringLiteral(".idc");
        state.ResumeTiming();

        sim.write(QByteArray("flood ") + QByteArray::number(calls) + '\n');
        sim.waitForBytesWritten(1000);
        // The timeout is 30 × 60 × 1000 = 1 800 000 ms.
        const bool done = waitFor([&] { return countLines(log) >= calls; }, 30 * 60 * 1000);

        state.PauseTiming();
        QThread::msleep(500);
        const qint64 rssAfter = residentKiB(app.processId());
        state.counters["records"] = double(countLines(log));
        state.counters["rss_before_MiB"] = rssBefore / 1024.0;
        state.counters["rss_after_MiB"] = rssAfter / 1024.0;
        ::kill(app.processId(), SIGTERM);
        app.waitForFinished(10000);
        sim.terminate();
        sim.waitForFinished(3000);
        // Reported only after both processes are stopped, so none is left running.
        if (!done)
            state.SkipWithError("the daily log did not reach the number of calls");
        state.ResumeTiming();
    }
}
// A single iteration of 100 000 calls, timed by wall clock in seconds.
BENCHMARK(BM_Soak_100000Calls)->Arg(100000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
