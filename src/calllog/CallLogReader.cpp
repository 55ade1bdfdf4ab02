#include "calllog/CallLogReader.h"

#include "calllog/ByteMarks.h"
#include "common/Cp1252.h"

#include <QBuffer>
#include <QIODevice>

#include <array>
#include <bit>
#include <cstring>

namespace {

// Small enough that a chunk and its list of marks stay in the core's cache between the read
// that fills it and the records taken from it.
constexpr qsizetype ChunkSize = 64 * 1024;
// Room after a chunk's data for the last 64-byte block's loads.
constexpr qsizetype ChunkPadding = 64;
// The marks of a chunk, and the entries the pass may write past them.
constexpr qsizetype MarksRoom = ChunkSize + ByteMarks::Overrun;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The bytes that end or open a field: a record within a chunk is read by jumping from one to
// the next, found 64 at a time as bits, rather than by looking at every byte.
quint64 separatorBits(const char *block, qsizetype valid)
{
    return ByteMarks::bitsOf<',', '"', '\r', '\n'>(block, valid);
}

// Walks a chunk's separators in order: the bits of the 64-byte block being read are kept, so
// going on from the separator just found costs a few instructions.
struct SeparatorScan {
    const char *data; // the chunk; blocks are counted from here
    const char *end;
    const char *block;
    quint64 blockBits;
    quint64 left = 0; // the block's separators after the last one returned
    const char *last = nullptr; // the last separator returned

    // The first comma, quote or line end at or after from, or end.
    const char *next(const char *from)
    {
        if (last && left && from == last + 1) {
            last = block + std::countr_zero(left);
            left &= left - 1;
            return last;
        }
        for (;;) {
            if (from >= end)
                return end;
            const char *at = data + ((from - data) & ~qsizetype(63));
            if (at != block) {
                blockBits = separatorBits(at, end - at);
                block = at;
            }
            left = blockBits & (~quint64(0) << (from - at));
            if (left) {
                last = block + std::countr_zero(left);
                left &= left - 1;
                return last;
            }
            from = at + 64;
        }
    }
};

// A record as this program writes it: nine quoted fields, a comma right after each closing
// quote and a line end after the last, no line end inside a field. Its fields' bounds come
// straight from the chunk's marks, from the one at the record's start on: each opening quote
// is the mark after the previous closing one, as only a comma lies between. Returns where the
// next record starts, or null for any other shape, which the general rules read from the same
// place.
const char *readQuotedRecord(const char *data, const char *end, const quint32 *marks, qsizetype markCount,
    qsizetype &markAt, const char *at, CallLogReader::Fields &fields)
{
    const auto first = quint32(at - data);
    while (markAt < markCount && marks[markAt] < first)
        ++markAt;
    qsizetype m = markAt;
    for (int k = 0; k < CallLogReader::FieldCount; ++k, m += 2) {
        if (at >= end || *at != '"' || m + 1 >= markCount)
            return nullptr;
        const char *b = at + 1;
        const char *q = data + marks[m + 1];
        if (q + 1 >= end || *q != '"' || q - b > CallLogReader::MaxFieldBytes)
            return nullptr;
        fields[k] = QByteArrayView(b, q - b);
        if (k + 1 < CallLogReader::FieldCount) {
            if (q[1] != ',')
                return nullptr;
        } else if (!isLineEnd(q[1])) {
            return nullptr;
        }
        at = q + 2;
    }
    markAt = m;
    return at;
}

} // namespace

CallLogReader::CallLogReader(QIODevice *device)
    : m_device(device)
    , m_chunk(std::make_unique<char[]>(ChunkSize + ChunkPadding))
    , m_data(m_chunk.get())
    , m_record(std::make_unique<char[]>(FieldCount * MaxFieldBytes))
    , m_marks(std::make_unique_for_overwrite<quint32[]>(MarksRoom))
{
}

bool CallLogReader::fill()
{
    if (m_pos < m_chunkSize)
        return true;
    if (m_eof || !m_device)
        return false;
    m_block = nullptr;
    const qint64 got = m_device->read(m_chunk.get(), ChunkSize);
    if (got <= 0) {
        m_chunkSize = 0;
        m_markCount = 0;
        m_eof = true;
        m_pos = 0;
        return false;
    }
    m_chunkSize = got;
    m_pos = 0;
    m_markCount = ByteMarks::quotesAndLineEnds(m_data, m_chunkSize, m_marks.get());
    m_markAt = 0;
    return true;
}

bool CallLogReader::atEnd()
{
    // Trailing line ends and blanks hold no record.
    for (;;) {
        const int c = peek();
        if (c < 0)
            return true;
        if (!isLineEnd(char(c)) && !isBlank(char(c)))
            return false;
        ++m_pos;
        ++m_consumed;
    }
}

void CallLogReader::keep(const char *from, qsizetype len)
{
    const qsizetype room = MaxFieldBytes - m_fieldBytes;
    const qsizetype n = std::min(room, len);
    if (n > 0) {
        std::memcpy(m_record.get() + m_recordSize, from, size_t(n));
        m_recordSize += n;
        m_fieldBytes += n;
    }
}

// Reads one field into m_record; the field's bytes end at m_recordSize.
CallLogReader::Ended CallLogReader::readField(bool skipLineEnds, bool &started)
{
    m_fieldBytes = 0;
    started = false;
    // Leading blanks; at the start of a record or after a line end also empty lines.
    for (;;) {
        const int c = peek();
        if (c < 0)
            return Ended::Data;
        if (isBlank(char(c)) || (skipLineEnds && isLineEnd(char(c)))) {
            ++m_pos;
            ++m_consumed;
            continue;
        }
        break;
    }
    started = true;

    const bool quoted = m_data[m_pos] == '"';
    if (quoted) {
        ++m_pos;
        ++m_consumed;
        // Up to the closing quote; a quote left open ends at the line end.
        for (;;) {
            if (!fill())
                return Ended::Data;
            const char *begin = m_data + m_pos;
            const char *end = m_data + m_chunkSize;
            const char *p = begin;
            while (p < end && *p != '"' && !isLineEnd(*p))
                ++p;
            keep(begin, p - begin);
            m_consumed += p - begin;
            m_pos += p - begin;
            if (p == end)
                continue;
            if (*p == '"') {
                ++m_pos;
                ++m_consumed;
            }
            break;
        }
        // Whatever follows the closing quote up to the separator is not part of the field.
        for (;;) {
            const int c = peek();
            if (c < 0)
                return Ended::Data;
            ++m_pos;
            ++m_consumed;
            if (c == ',')
                return Ended::Comma;
            if (isLineEnd(char(c)))
                return Ended::LineEnd;
        }
    }

    // Unquoted: up to a comma or a line end, trailing blanks dropped.
    const qsizetype start = m_recordSize;
    Ended how = Ended::Data;
    for (;;) {
        if (!fill())
            break;
        const char *begin = m_data + m_pos;
        const char *end = m_data + m_chunkSize;
        const char *p = begin;
        while (p < end && *p != ',' && !isLineEnd(*p))
            ++p;
        keep(begin, p - begin);
        m_consumed += p - begin;
        m_pos += p - begin;
        if (p == end)
            continue;
        how = *p == ',' ? Ended::Comma : Ended::LineEnd;
        ++m_pos;
        ++m_consumed;
        break;
    }
    while (m_recordSize > start && isBlank(m_record[m_recordSize - 1]))
        --m_recordSize;
    return how;
}

int CallLogReader::readWholeRecords(Fields *records, int max)
{
    // The same rules as readField over records that lie within the current chunk: the fields
    // are views into the chunk and nothing is copied. Anything the chunk's end cuts, and
    // fields too long to keep whole, are left to the byte-by-byte reading.
    if (m_pos >= m_chunkSize)
        return 0;
    SeparatorScan scan {m_data, m_data + m_chunkSize, m_block, m_blockBits};
    const char *const end = scan.end;
    const char *const start = m_data + m_pos;
    const char *p = start;
    int done = 0;
    for (; done < max; ++done) {
        Fields &fields = records[done];
        const char *at = p;
        while (at < end && isLineEnd(*at))
            ++at;
        if (const char *next
            = readQuotedRecord(m_data, end, m_marks.get(), m_markCount, m_markAt, at, fields)) {
            p = next;
            continue;
        }
        bool afterLineEnd = true; // at the start of a record or after a line end
        int count = 0;
        for (; count < FieldCount; ++count) {
            while (at < end && (isBlank(*at) || (afterLineEnd && isLineEnd(*at))))
                ++at;
            if (at == end)
                break;
            const char *b;
            const char *e;
            const char *q; // the field's end: a separator or, quoted, the closing quote
            if (*at == '"') {
                scan.next(at); // the opening quote: the scan goes on from it
                b = at + 1;
                q = scan.next(b);
                while (q < end && *q == ',')
                    q = scan.next(q + 1);
                e = q;
            } else {
                b = at;
                q = scan.next(at);
                while (q < end && *q == '"')
                    q = scan.next(q + 1);
                e = q;
                while (e > b && isBlank(e[-1]))
                    --e;
            }
            // Up to the separator: after a closing quote, whatever follows is skipped.
            while (q < end && *q == '"')
                q = scan.next(q + 1);
            if (q == end || e - b > MaxFieldBytes)
                break;
            afterLineEnd = *q != ',';
            at = q + 1;
            fields[count] = QByteArrayView(b, e - b);
        }
        if (count < FieldCount)
            break;
        p = at;
    }
    m_block = scan.block;
    m_blockBits = scan.blockBits;
    m_pos += p - start;
    m_consumed += p - start;
    return done;
}

int CallLogReader::readFields(Fields &fields)
{
    if (readWholeRecords(&fields, 1) == 1)
        return FieldCount;
    m_recordSize = 0;
    m_bounds[0] = 0;
    int count = 0;
    bool skipLineEnds = true;
    while (count < FieldCount) {
        if (peek() < 0)
            break;
        bool started = false;
        const Ended how = readField(skipLineEnds, started);
        if (!started)
            break; // only blanks or line ends were left
        ++count;
        m_bounds[count] = m_recordSize;
        skipLineEnds = how == Ended::LineEnd;
        if (how == Ended::Data)
            break;
    }
    for (int i = 0; i < count; ++i)
        fields[i] = QByteArrayView(m_record.get() + m_bounds[i], m_bounds[i + 1] - m_bounds[i]);
    return count;
}

int CallLogReader::readRecord(CallLogRecord &rec)
{
    std::array<QByteArrayView, FieldCount> f;
    const int n = readFields(f);
    QString *targets[FieldCount] = {&rec.direction, &rec.line, &rec.field3, &rec.field4, &rec.number,
        &rec.date, &rec.time, &rec.duration, &rec.name};
    for (int i = 0; i < n; ++i)
        *targets[i] = Cp1252::decode(f[i]);
    return n;
}

QList<CallLogRecord> CallLogReader::parse(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CallLogReader reader(&buffer);
    QList<CallLogRecord> out;
    CallLogRecord rec;
    while (reader.readRecord(rec) > 0)
        out.append(rec);
    return out;
}
