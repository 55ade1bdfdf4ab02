/*
 * Turns the simulator's text commands into calls on SimDevice, writes to Pty and notes in ByteLog.
 * Lines typed on standard input and script lines share one queue, so a "wait" holds back every
 * later line of either kind while the event loop keeps the device running. A timer drives --auto.
 * The random draws of --auto, noise and random all come from one generator seeded at construction.
 * run handles a single line and returns its error through the out-parameter; the queue prints such
 * errors to standard error and goes on.
 */
#include "CommandRunner.h"

#include "ByteLog.h"
#include "Pty.h"
#include "SimDevice.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

// "\xNN" escapes in raw text; everything else as typed (Latin-1).
QByteArray unescape(const QString &text)
{
    const QByteArray in = text.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // The check i + 3 < size makes sure two characters follow "\x". A truncated or non-hex
        // escape is copied as typed: "A\x41" gives "AA", while a trailing "\x4" stays as it is.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            bool ok = false;
            const int v = in.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                // Together with the loop's ++i, this moves past all four characters of the escape.
                i += 3;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

} // namespace

CommandRunner::CommandRunner(SimDevice &device, Pty &pty, ByteLog &log, quint32 seed, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_pty(pty)
    , m_log(log)
    , m_rng(seed)
{
    connect(&m_auto, &QTimer::timeout, this, &CommandRunner::autoCall);
}

void CommandRunner::readStdin()
{
    m_stdin = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(m_stdin.get(), &QSocketNotifier::activated, this, [this] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // Zero means end of input and a negative value a read error; either way the notifier is
        // disabled so it stops firing.
        if (n <= 0) {
            // End of input: the device goes on running on its own.
            m_stdin->setEnabled(false);
            return;
        }
        // A partial line stays buffered until its newline arrives.
        m_stdinBuffer.append(buffer, int(n));
        qsizetype end;
        while ((end = m_stdinBuffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(m_stdinBuffer.left(end));
            m_stdinBuffer.remove(0, end + 1);
            // Each typed line joins the script queue, so it waits behind any pending "wait".
            runScript({line});
        }
    });
}

void CommandRunner::runScript(const QStringList &lines)
{
    m_script += lines;
    // While a wait is pending, new lines only queue up; the wait's timer resumes them.
    if (!m_waiting)
        nextScriptLine();
}

void CommandRunner::nextScriptLine()
{
    while (!m_script.isEmpty()) {
        const QString line = m_script.takeFirst().trimmed();
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        // "wait" is handled here, not in run, because it has to stop this loop; run itself reports
        // "wait" as an unknown command.
        if (!words.isEmpty() && words[0] == u"wait") {
            // A missing or non-numeric duration gives 0, which still defers the rest to a later
            // pass of the event loop.
            const double seconds = words.value(1).toDouble();
            m_waiting = true;
            QTimer::singleShot(int(seconds * 1000), this, [this] {
                m_waiting = false;
                nextScriptLine();
            });
            return;
        }
        QString error;
        if (!run(line, &error))
            std::fprintf(stderr, "cidsim: %s\n", qPrintable(error));
    }
}

void CommandRunner::startAuto(double seconds)
{
    // Converts seconds to milliseconds, at least 1: 0.2 gives 200 ms, and 0 gives 1 ms.
    m_auto.start(qMax(1, int(seconds * 1000)));
}

void CommandRunner::autoCall()
{
    // One time in four 'B', the direction the made command uses; otherwise 'A', as for call.
    const char direction = m_rng.bounded(4) == 0 ? 'B' : 'A';
    // bounded(n) gives 0 to n-1, so the line runs from 1 to lineCount. The number lies from
    // 1100000000 to 1999999999 and the duration from 3 to 14 seconds.
    const int line = 1 + int(m_rng.bounded(m_device.lineCount()));
    const QByteArray number = QByteArray::number(1100000000 + m_rng.bounded(900000000));
    m_device.reportCall(direction, line, number, 3 + int(m_rng.bounded(12)));
}

void CommandRunner::sendRaw(const QByteArray &bytes)
{
    m_log.sent(bytes);
    m_pty.write(bytes);
}

bool CommandRunner::run(const QString &text, QString *error)
{
    const QString line = text.trimmed();
    // Blank lines and lines starting with # are accepted and do nothing.
    if (line.isEmpty() || line.startsWith(u'#'))
        return true;
    const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
    // Only the command name is lowercased; the arguments keep their case.
    const QString cmd = w[0].toLower();
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why + QStringLiteral(": ") + line;
        return false;
    };
    bool ok = true;
    // A missing argument gives the fallback, but a present non-integer clears ok, so optional
    // arguments may be left out but not mistyped.
    const auto intArg = [&](int i, int fallback) {
        if (i >= w.size())
            return fallback;
        bool good = false;
        const int v = w[i].toInt(&good);
        ok = ok && good;
        return v;
    };

    if (cmd == u"call" || cmd == u"made") {
        if (w.size() < 3)
            return fail(QStringLiteral("usage: call|made LINE NUMBER [SECONDS]"));
        const int lineNo = intArg(1, 1);
        const int seconds = intArg(3, 5);
        if (!ok || lineNo < 1 || lineNo > 40)
            return fail(QStringLiteral("bad line or seconds"));
        // The number is passed on as typed, without checking its characters.
        m_device.reportCall(cmd == u"call" ? 'A' : 'B', lineNo, w[2].toLatin1(), seconds);
    } else if (cmd == u"flood") {
        const int count = intArg(1, 1000);
        if (!ok || count < 0)
            return fail(QStringLiteral("bad count"));
        m_device.flood(count);
    } else if (cmd == u"busy" || cmd == u"free") {
        // The fallback 0 fails the range check, so busy and free need a line number.
        const int lineNo = intArg(1, 0);
        if (!ok || lineNo < 1 || lineNo > 40)
            return fail(QStringLiteral("bad line"));
        m_device.setLineBusy(lineNo, cmd == u"busy");
    } else if (cmd == u"raw") {
        // Sends the text after the first space, spaces included, which splitting into words would
        // lose.
        sendRaw(unescape(line.mid(line.indexOf(u' ') + 1)));
    } else if (cmd == u"noise") {
        const int count = intArg(1, 1024);
        if (!ok || count < 0)
            return fail(QStringLiteral("bad count"));
        QByteArray bytes(count, Qt::Uninitialized);
        // Each byte is drawn from the shared generator, so the same seed and commands reproduce
        // the noise.
        for (char &c : bytes)
            c = char(m_rng.bounded(256));
        sendRaw(bytes);
    } else if (cmd == u"version") {
        m_device.sendVersion();
    } else if (cmd == u"stall") {
        const int after = intArg(1, 1);
        if (!ok || after < 0)
            return fail(QStringLiteral("bad count"));
        m_device.stallNextDownload(after);
    } else if (cmd == u"random") {
        const int count = intArg(1, 10);
        if (!ok || count < 0)
            return fail(QStringLiteral("bad count"));
        m_device.addRandomRecords(count, m_rng);
    } else if (cmd == u"mute" || cmd == u"unmute") {
        m_device.setMuted(cmd == u"mute");
    } else if (cmd == u"clear") {
        m_device.clearMemory();
    } else if (cmd == u"unplug") {
        m_pty.close();
        m_log.note(QStringLiteral("unplugged"));
    } else if (cmd == u"replug") {
        QString why;
        if (!m_pty.open(&why))
            return fail(QStringLiteral("replug failed (%1)").arg(why));
        m_log.note(QStringLiteral("replugged at %1").arg(m_pty.slavePath()));
        // The new terminal path goes to standard output and is flushed at once, so a process
        // reading that output can find the device again.
        std::printf("%s\n", qPrintable(m_pty.slavePath()));
        std::fflush(stdout);
    } else if (cmd == u"quit") {
        QCoreApplication::quit();
    } else {
        return fail(QStringLiteral("unknown command"));
    }
    return true;
}
