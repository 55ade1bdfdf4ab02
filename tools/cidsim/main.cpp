// cidsim: the caller-ID device on a pseudo-terminal, for demonstrations, dealers and tests.
#include "ByteLog.h"
#include "CommandRunner.h"
#include "Pty.h"
#include "SimDevice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Shown as the application description by --help, above the generated list of options.
const char *const HelpText = R"(
cidsim opens a pseudo-terminal and behaves there as a caller-ID device. The first line it
prints on standard output is the terminal's path (point the program's port at it, or use
--link). Every byte it receives is logged as "<time> rx <hex>", one line per byte.

Commands from the program:
  h            model T only: "G" frames with the busy lines, one per group of four lines
  l            an "H" frame: its clock, line count, flash size and firmware version
  b            "/", every call in its memory as a download record, "***"
  d            erases its memory and answers "@@@"
  f d m h mi   sets its clock (four byte values)
  j n c        sets its line count (byte value) and block time (a digit character)

Commands on standard input and in a --script file, one per line:
  call LINE NUMBER [SECONDS]  a received call: "A" frame, the line busy for SECONDS (5)
  made LINE NUMBER [SECONDS]  a call made from a line: "B" frame
  flood N                     N received calls back to back (numbers 1100000000 on)
  busy LINE | free LINE       changes a line's state without a call
  version                     sends the version frame
  raw TEXT                    sends TEXT as it is (\xNN for any byte)
  noise N                     sends N random bytes (an unfinished frame at the end of
                              them is dropped after a second of quiet: wait before the
                              next call if it must be read)
  random N                    adds N random calls to its memory
  clear                       empties its memory
  stall [N]                   the next download sends N records (1) and then stops
  mute | unmute               stops answering (reads commands, sends nothing, calls
                              only go to its memory) | answers again
  unplug                      closes the terminal (the program loses the line)
  replug                      opens a new terminal, moves --link to it, prints its path
  wait SECONDS                pauses the following lines
  quit                        ends the simulator
Lines starting with # are comments.

Download records: "A"/"B", line code (card digit 0-9, line digit 1-4), number, "C",
day, month, hour, minute, then call hours, minutes, seconds (two digits each), "E"; a
--memory file holds one such record per line.
)";

// Self-pipe for signals: the handler writes to [1], and a notifier on [0] quits the event loop.
// Both stay -1 if pipe fails.
int signalPipe[2] = {-1, -1};

// Only write() is safe here; the event loop reads the pipe and quits.
void onSignal(int)
{
    const char byte = 1;
    // One byte is enough to wake the notifier. A failed write, including one to -1, is ignored.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cidsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(HelpText));
    parser.addHelpOption();
    const QCommandLineOption modelOpt(QStringLiteral("model"),
        QStringLiteral("Device model: \"Norvi CID T\" (default), \"Norvi CID G\" or \"Vanta ID\"."),
        QStringLiteral("name"), QStringLiteral("Norvi CID T"));
    const QCommandLineOption linkOpt(QStringLiteral("link"),
        QStringLiteral("Symlink to the terminal, kept across unplug/replug."), QStringLiteral("path"));
    const QCommandLineOption logOpt(
        QStringLiteral("log"), QStringLiteral("Log file (default: standard error)."), QStringLiteral("file"));
    const QCommandLineOption scriptOpt(
        QStringLiteral("script"), QStringLiteral("Run the commands of a file."), QStringLiteral("file"));
    const QCommandLineOption autoOpt(
        QStringLiteral("auto"), QStringLiteral("A random call every SECONDS."), QStringLiteral("seconds"));
    const QCommandLineOption memoryOpt(QStringLiteral("memory"),
        QStringLiteral("Preload the memory from a file of download records."), QStringLiteral("file"));
    const QCommandLineOption randomOpt(
        QStringLiteral("random"), QStringLiteral("Preload N random calls."), QStringLiteral("N"));
    const QCommandLineOption fastOpt(
        QStringLiteral("fast"), QStringLiteral("Send as fast as possible instead of at 19200 baud."));
    const QCommandLineOption baudOpt(QStringLiteral("baud"),
        QStringLiteral("Line speed for pacing (default 19200)."), QStringLiteral("rate"),
        QStringLiteral("19200"));
    const QCommandLineOption versionOpt(QStringLiteral("version-frame"),
        QStringLiteral("Version frame text (default V3.07b)."), QStringLiteral("text"),
        QStringLiteral("V3.07b"));
    const QCommandLineOption seedOpt(QStringLiteral("seed"),
        QStringLiteral("Seed for random calls and noise."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption noStdinOpt(
        QStringLiteral("no-stdin"), QStringLiteral("Do not read commands from standard input."));
    parser.addOptions({modelOpt, linkOpt, logOpt, scriptOpt, autoOpt, memoryOpt, randomOpt, fastOpt, baudOpt,
        versionOpt, seedOpt, noStdinOpt});
    // process handles --help itself and exits on bad options before anything is opened.
    parser.process(app);

    // A model name other than the three known ones exits with status 2 before the log or the
    // terminal exists.
    const auto model = SimDevice::modelFromName(parser.value(modelOpt));
    if (!model) {
        std::fprintf(stderr, "cidsim: unknown model %s\n", qPrintable(parser.value(modelOpt)));
        return 2;
    }
    ByteLog log;
    // Without --log the value is an empty string. The run exits with 2 if the log cannot be
    // opened.
    if (!log.open(parser.value(logOpt))) {
        std::fprintf(stderr, "cidsim: cannot open the log %s\n", qPrintable(parser.value(logOpt)));
        return 2;
    }

    Pty pty;
    pty.setLink(parser.value(linkOpt));
    // Rates below 300, and text that does not parse (toInt gives 0), become 300.
    pty.setBaud(qMax(300, parser.value(baudOpt).toInt()));
    pty.setPaced(!parser.isSet(fastOpt));
    SimDevice device(*model, log);
    device.setVersionText(parser.value(versionOpt).toLatin1());
    // Bytes read from the terminal are fed to the device as they arrive, so one command may be
    // split across several receive calls.
    QObject::connect(&pty, &Pty::received, &device, &SimDevice::receive);
    // Every frame the device emits is logged before it is queued. The log therefore shows the
    // order of transmission, not the moment the bytes reach the line under pacing.
    QObject::connect(&device, &SimDevice::send, &pty, [&](const QByteArray &bytes) {
        log.sent(bytes);
        pty.write(bytes);
    });

    // The runner's seed and the --random preload use the same value, parsed with toUInt (0 when it
    // does not parse).
    CommandRunner runner(device, pty, log, parser.value(seedOpt).toUInt());

    // The memory is filled before the terminal opens, so the first download already sees it.
    if (parser.isSet(memoryOpt)) {
        QFile file(parser.value(memoryOpt));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cidsim: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        for (const QByteArray &line : file.readAll().split('\n')) {
            // Blank lines and lines beginning with # (checked before any trimming) are skipped. A
            // rejected line is reported and the rest still load. CRLF endings pass because
            // fromRecord trims.
            if (line.trimmed().isEmpty() || line.startsWith('#'))
                continue;
            if (const auto record = MemoryRecord::fromRecord(line))
                device.addToMemory(*record);
            else
                std::fprintf(stderr, "cidsim: not a record: %s\n", line.constData());
        }
    }
    if (parser.isSet(randomOpt)) {
        // A generator of its own, so the preloaded calls depend only on the seed.
        QRandomGenerator rng(parser.value(seedOpt).toUInt());
        device.addRandomRecords(qMax(0, parser.value(randomOpt).toInt()), rng);
    }

    QString error;
    // A terminal that cannot be made exits with 1, unlike the bad options and files, which exit
    // with 2.
    if (!pty.open(&error)) {
        std::fprintf(stderr, "cidsim: %s\n", qPrintable(error));
        return 1;
    }
    // The slave path is the first line on standard output. It is flushed at once so that a parent
    // reading through a pipe gets it before any script or input runs.
    std::printf("%s\n", qPrintable(pty.slavePath()));
    std::fflush(stdout);
    log.note(QStringLiteral("%1 on %2").arg(parser.value(modelOpt), pty.slavePath()));

    // The script runs only after the terminal exists. A script file that cannot be read still
    // exits with 2, and pty's destructor then closes the terminal.
    if (parser.isSet(scriptOpt)) {
        QFile file(parser.value(scriptOpt));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            std::fprintf(stderr, "cidsim: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        runner.runScript(QString::fromLocal8Bit(file.readAll()).split(u'\n'));
    }
    // Standard input is read unless --no-stdin is given. The --auto interval is parsed as a
    // floating-point number of seconds.
    if (!parser.isSet(noStdinOpt))
        runner.readStdin();
    if (parser.isSet(autoOpt))
        runner.startAuto(parser.value(autoOpt).toDouble());

    // The notifier is parented to the application and exists only if the pipe was created.
    if (::pipe(signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    }
    // The handlers are installed after the pipe, so a signal finds the descriptors already set.
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // With SIGPIPE ignored, a write to a closed pipe or socket returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    const int status = app.exec();
    // Closing here, while the log and the device are still alive, removes the --link symlink
    // before the locals are destroyed.
    pty.close();
    return status;
}
