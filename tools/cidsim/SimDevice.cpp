/*
 * Emulates the caller-ID device's byte protocol. receive splits incoming bytes into one-byte
 * commands and the argument bytes of 'f' and 'j', command answers each with a frame, and every
 * outgoing frame passes through transmit, which drops it while muted. Calls reported from outside
 * are framed at once, stored in m_memory and mark their line busy until a timer frees it. The
 * download command later replays the memory as records. The device clock is the computer's clock
 * plus an offset that the 'f' command changes.
 */
#include "SimDevice.h"

#include "ByteLog.h"

#include <QRandomGenerator>
#include <QTimer>

namespace {

// Zero-pads to two digits: 7 gives "07". Wider numbers such as 123 are kept whole.
QByteArray two(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// Two upper-case hex digits of the low byte: 40 gives "28" and 5 gives "05".
QByteArray hexPair(int n)
{
    return QByteArray::number(n & 0xff, 16).toUpper().rightJustified(2, '0');
}

} // namespace

QByteArray lineCode(int line)
{
    const int l = qBound(1, line, 40);
    return QByteArray::number((l - 1) / 4) + QByteArray::number((l - 1) % 4 + 1);
}

QByteArray MemoryRecord::toRecord() const
{
    // Preloaded text is returned verbatim, so the other fields of such a record never reach the
    // wire.
    if (!text.isEmpty())
        return text;
    // Negative durations count as zero and hours stop at 99. For example, 3725 seconds give
    // "010205".
    const int secs = qMax(0, seconds);
    return QByteArray(1, direction) + lineCode(line) + number + 'C' + two(start.date().day())
        + two(start.date().month()) + two(start.time().hour()) + two(start.time().minute())
        + two(qMin(99, secs / 3600)) + two(secs / 60 % 60) + two(secs % 60) + 'E';
}

std::optional<MemoryRecord> MemoryRecord::fromRecord(const QByteArray &line)
{
    const QByteArray t = line.trimmed();
    const qsizetype c = t.indexOf('C');
    // The first 'C' splits number and timestamp, and 14 digits and 'E' must follow it. With a
    // four-digit number, c is 7 and the trimmed line must be 23 bytes. The two line-code bytes are
    // not checked.
    if (t.size() < 4 || (t[0] != 'A' && t[0] != 'B') || c < 3 || t.size() != c + 16 || !t.endsWith('E'))
        return std::nullopt;
    for (qsizetype i = c + 1; i < c + 15; ++i)
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
    // Only direction and number are parsed. Line, start and seconds keep their defaults, and
    // toRecord returns the stored text instead.
    MemoryRecord r;
    r.direction = t[0];
    r.number = t.mid(3, c - 3);
    r.text = t;
    return r;
}

std::optional<SimDevice::Model> SimDevice::modelFromName(const QString &name)
{
    const QString n = name.trimmed();
    // Names match exactly after trimming, case included.
    if (n == u"Norvi CID T")
        return Model::T;
    if (n == u"Norvi CID G")
        return Model::G;
    if (n == u"Vanta ID")
        return Model::Vanta;
    return std::nullopt;
}

SimDevice::SimDevice(Model model, ByteLog &log, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_log(log)
{
}

QDateTime SimDevice::now() const
{
    return QDateTime::currentDateTime().addSecs(m_clockOffsetSecs);
}

void SimDevice::receive(const QByteArray &bytes)
{
    m_log.received(bytes);
    // A command whose argument bytes stopped coming is abandoned, as the device's own
    // command time-out does, so that the next command byte is not taken as an argument.
    if (m_pending && m_pendingSince.elapsed() > 500) {
        m_log.note(QStringLiteral("command %1 abandoned after %2 argument bytes")
                       .arg(QChar(m_pending))
                       .arg(m_args.size()));
        m_pending = 0;
        m_args.clear();
    }
    for (char c : bytes) {
        if (m_pending) {
            m_args += c;
            const int needed = m_pending == 'f' ? 4 : 2;
            if (m_args.size() < needed)
                continue;
            if (m_pending == 'f') {
                const QDateTime current = now();
                // The arguments are raw byte values for day, month, hour and minute, and the year
                // comes from the device clock. Bytes 15, 3, 14, 30 set 15 March at 14:30:00.
                const QDate date {current.date().year(), int(uchar(m_args[1])), int(uchar(m_args[0]))};
                const QTime time {int(uchar(m_args[2])), int(uchar(m_args[3]))};
                if (date.isValid() && time.isValid()) {
                    // The offset is taken against the computer's clock, so the device clock runs
                    // on from the set time. An invalid date or time leaves the old offset.
                    m_clockOffsetSecs = QDateTime::currentDateTime().secsTo(QDateTime(date, time));
                    m_log.note(
                        QStringLiteral("clock set to %1").arg(QDateTime(date, time).toString(Qt::ISODate)));
                } else {
                    m_log.note(QStringLiteral("clock bytes refused"));
                }
            } else {
                // A byte value of 0 gives 1 line, and 200 gives 40.
                m_lineCount = qBound(1, int(uchar(m_args[0])), 40);
                m_blockTime = m_args[1];
                m_log.note(QStringLiteral("settings: %1 lines, block time %2")
                               .arg(m_lineCount)
                               .arg(QChar(m_blockTime)));
            }
            m_pending = 0;
            m_args.clear();
            // The byte that completes the arguments is never also read as a command.
            continue;
        }
        command(c);
    }
}

void SimDevice::command(char c)
{
    switch (c) {
    case 'h':
        // Other models ignore 'h' without an answer or a log line.
        if (m_model == Model::T)
            sendLineStates();
        break;
    case 'l':
        sendParameters();
        break;
    case 'b':
        sendDownload();
        break;
    case 'd':
        // Memory is cleared even while muted; only the "@@@" is held back.
        m_memory.clear();
        m_log.note(QStringLiteral("memory erased"));
        transmit("@@@");
        break;
    case 'f':
    case 'j':
        m_pending = c;
        m_args.clear();
        m_pendingSince.start();
        break;
    default:
        m_log.note(QStringLiteral("unknown command byte %1").arg(uchar(c), 2, 16, QLatin1Char('0')));
        break;
    }
}

void SimDevice::sendLineStates()
{
    QByteArray frames;
    const int groups = (m_lineCount + 3) / 4;
    for (int g = 0; g < groups; ++g) {
        int bits = 0;
        for (int k = 0; k < 4; ++k)
            if (m_busy[4 * g + k])
                bits |= 1 << k;
        frames += 'G' + QByteArray::number(g) + QByteArray::number(bits, 16).toUpper();
    }
    transmit(frames);
}

void SimDevice::sendParameters()
{
    const QDateTime t = now();
    // H, day, month, hour, minute, unused, lines, flash size, unused, version (4), padding
    const QByteArray version = m_version.mid(1).left(4).leftJustified(4, '0');
    transmit("H" + hexPair(t.date().day()) + hexPair(t.date().month()) + hexPair(t.time().hour())
        + hexPair(t.time().minute()) + "00" + hexPair(m_lineCount) + hexPair(0x20) + "00" + version + "000");
}

void SimDevice::sendDownload()
{
    QByteArray data = "/";
    // A stall limits one download only and then resets. A stalled download has no "***", so the
    // reader sees it stop. A stall of 0 sends just "/".
    const int count = m_stallAfter >= 0 ? qMin<int>(m_stallAfter, m_memory.size()) : m_memory.size();
    for (int i = 0; i < count; ++i)
        data += m_memory[i].toRecord();
    if (m_stallAfter >= 0) {
        m_log.note(QStringLiteral("download stalls after %1 records").arg(count));
        m_stallAfter = -1;
    } else {
        data += "***";
        m_log.note(QStringLiteral("download of %1 records").arg(count));
    }
    transmit(data);
}

void SimDevice::reportCall(char direction, int line, const QByteArray &number, int seconds)
{
    const int l = qBound(1, line, 40);
    MemoryRecord record {direction, l, number, now(), seconds, {}};
    m_memory.append(record);
    // The live frame is the short form, without the "C" timestamp part that the stored record
    // carries.
    transmit(QByteArray(1, direction) + lineCode(l) + number + 'E');
    setLineBusy(l, true);
    // Zero or negative seconds free the line on the next pass of the event loop. The timer is tied
    // to this object.
    QTimer::singleShot(qMax(0, seconds) * 1000, this, [this, l] { setLineBusy(l, false); });
}

void SimDevice::flood(int count)
{
    QByteArray frames;
    // Each frame is 14 bytes: 'A', two line-code digits, a ten-digit number and 'E'.
    frames.reserve(qsizetype(count) * 14);
    const QDateTime at = now();
    for (int i = 0; i < count; ++i) {
        const int line = i % 40 + 1;
        const QByteArray number = QByteArray::number(1100000000LL + i);
        m_memory.append(MemoryRecord {'A', line, number, at, 0, {}});
        frames += 'A' + lineCode(line) + number + 'E';
    }
    m_log.note(QStringLiteral("flood of %1 calls").arg(count));
    transmit(frames);
}

void SimDevice::setLineBusy(int line, bool busy)
{
    if (line >= 1 && line <= 40)
        m_busy[line - 1] = busy;
}

void SimDevice::sendVersion()
{
    transmit(m_version);
}

void SimDevice::addRandomRecords(int count, QRandomGenerator &rng)
{
    const QDateTime base = now();
    for (int i = 0; i < count; ++i) {
        MemoryRecord r;
        // About one in four records is a call made. Lines stay within the current line count,
        // starts fall within the last 30 days, and durations stay under 1800 seconds. Nothing is
        // transmitted.
        r.direction = rng.bounded(4) == 0 ? 'B' : 'A';
        r.line = 1 + int(rng.bounded(m_lineCount));
        r.number = QByteArray::number(1100000000 + rng.bounded(900000000));
        r.start = base.addSecs(-qint64(rng.bounded(30 * 24 * 3600)));
        r.seconds = int(rng.bounded(1800));
        m_memory.append(r);
    }
}

void SimDevice::setMuted(bool muted)
{
    m_muted = muted;
    m_log.note(muted ? QStringLiteral("muted") : QStringLiteral("answering again"));
}

void SimDevice::transmit(const QByteArray &bytes)
{
    // A hung device: it reads what it is sent and says nothing back.
    if (!m_muted)
        emit send(bytes);
}
