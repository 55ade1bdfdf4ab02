#include "calllog/CallLogReader.h"

#include "common/Cp1252.h"

#include <QBuffer>
#include <QIODevice>

#include <array>
#include <cstring>

namespace {

constexpr qsizetype ChunkSize = 256 * 1024;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Byte classes for reading a record in one piece: one table load per byte instead of a
// chain of compares.
enum : unsigned char { Blank = 1, LineEnd = 2, Comma = 4, Quote = 8 };

constexpr std::array<unsigned char, 256> ByteClasses = [] {
    std::array<unsigned char, 256> t {};
    t[' '] = t['\t'] = Blank;
    t['\r'] = t['\n'] = LineEnd;
    t[','] = Comma;
    t['"'] = Quote;
    return t;
}();

unsigned char classOf(char c)
{
    return ByteClasses[static_cast<unsigned char>(c)];
}

} // namespace

CallLogReader::CallLogReader(QIODevice *device)
    : m_device(device)
    , m_record(std::make_unique<char[]>(FieldCount * MaxFieldBytes))
{
}

bool CallLogReader::fill()
{
    if (m_pos < m_chunkSize)
        return true;
    if (m_eof || !m_device)
        return false;
    m_chunk.resize(ChunkSize);
    const qint64 got = m_device->read(m_chunk.data(), ChunkSize);
    if (got <= 0) {
        m_chunk.clear();
        m_data = nullptr;
        m_chunkSize = 0;
        m_eof = true;
        m_pos = 0;
        return false;
    }
    m_chunk.resize(got);
    m_data = m_chunk.constData();
    m_chunkSize = got;
    m_pos = 0;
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

int CallLogReader::readWholeRecord(std::array<QByteArrayView, FieldCount> &fields)
{
    // The same rules as readField over a record that lies within the current chunk: the
    // fields are views into the chunk and nothing is copied. Anything the chunk's end cuts,
    // and fields too long to keep whole, are left to the byte-by-byte reading.
    if (m_pos >= m_chunkSize)
        return 0;
    const char *const start = m_data + m_pos;
    const char *const end = m_data + m_chunkSize;
    const char *p = start;
    unsigned char skip = Blank | LineEnd; // at the start of a record or after a line end
    for (int count = 0; count < FieldCount; ++count) {
        while (p < end && (classOf(*p) & skip))
            ++p;
        if (p == end)
            return 0;
        const char *b;
        const char *e;
        if (*p == '"') {
            b = ++p;
            while (p < end && !(classOf(*p) & (Quote | LineEnd)))
                ++p;
            e = p;
        } else {
            b = p;
            while (p < end && !(classOf(*p) & (Comma | LineEnd)))
                ++p;
            e = p;
            while (e > b && (classOf(e[-1]) & Blank))
                --e;
        }
        // Up to the separator: after a closing quote, whatever follows is skipped.
        while (p < end && !(classOf(*p) & (Comma | LineEnd)))
            ++p;
        if (p == end || e - b > MaxFieldBytes)
            return 0;
        skip = *p == ',' ? Blank : Blank | LineEnd;
        ++p;
        fields[count] = QByteArrayView(b, e - b);
    }
    m_pos += p - start;
    m_consumed += p - start;
    return FieldCount;
}

int CallLogReader::readFields(std::array<QByteArrayView, FieldCount> &fields)
{
    if (readWholeRecord(fields) == FieldCount)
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
