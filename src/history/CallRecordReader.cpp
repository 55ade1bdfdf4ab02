#include "history/CallRecordReader.h"

#include "calllog/ByteMarks.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr qsizetype BlockSize = 1 << 20;
// A "line" longer than this is no call: it is counted once and skipped to its end.
constexpr qsizetype LongestLine = 64 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isDirection(QByteArrayView f)
{
    return f.size() == 1 && (f[0] == 'R' || f[0] == 'E');
}

} // namespace

void CallRecordReader::keepPending()
{
    if (m_count == 0)
        return;
    QByteArray storage;
    for (int i = 0; i < m_count; ++i)
        storage += m_pending[std::size_t(i)];
    m_kept = storage;
    const char *at = m_kept.constData();
    for (int i = 0; i < m_count; ++i) {
        const qsizetype n = m_pending[std::size_t(i)].size();
        m_pending[std::size_t(i)] = QByteArrayView(at, n);
        at += n;
    }
}

void CallRecordReader::line(QByteArrayView text, const std::function<void(const Fields &)> &onRecord)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    if (p == end)
        return; // an empty line holds nothing, not even inside a record
    bool first = true;
    for (;;) {
        while (p < end && isBlank(*p))
            ++p;
        QByteArrayView field;
        if (p < end && *p == '"') {
            const char *b = ++p;
            while (p < end && *p != '"')
                ++p;
            field = QByteArrayView(b, p - b);
            // Whatever follows the closing quote up to the separator is not part of the field.
            while (p < end && *p != ',')
                ++p;
        } else {
            const char *b = p;
            while (p < end && *p != ',')
                ++p;
            const char *e = p;
            while (e > b && isBlank(e[-1]))
                --e;
            field = QByteArrayView(b, e - b);
        }
        if (first && m_count > 0 && isDirection(field)) {
            ++m_damaged; // the record before never got its nine fields
            m_count = 0;
        }
        first = false;
        m_pending[std::size_t(m_count++)] = field;
        if (m_count == FieldCount) {
            onRecord(m_pending);
            m_count = 0;
        }
        if (p == end)
            return;
        ++p; // the comma
    }
}

bool CallRecordReader::read(QIODevice *device, const std::function<void(const Fields &)> &onRecord,
    qint64 limit, const std::atomic<bool> *stop)
{
    m_count = 0;
    m_damaged = 0;
    QByteArray &block = m_block;
    QByteArray carry; // a line the last block cut
    bool skipping = false; // inside a line too long to be a call
    bool whole = true;
    for (;;) {
        const qint64 want = limit < 0 ? BlockSize : std::min<qint64>(BlockSize, limit);
        if (want == 0)
            break;
        if (stop && stop->load(std::memory_order_relaxed)) {
            whole = false;
            break;
        }
        // Line ends are looked for 64 bytes at a time: the block has room for that past its data.
        block.resize(BlockSize + 64);
        const qint64 got = device->read(block.data(), want);
        if (got <= 0) {
            // What was read still counts; a sequential device may end with -1.
            whole = got == 0 || device->atEnd();
            break;
        }
        if (limit > 0)
            limit -= got;
        QByteArrayView rest(block.constData(), got);
        while (!rest.isEmpty()) {
            const char *q = rest.data();
            const char *const stop = q + rest.size();
            for (;;) {
                const quint64 ends = ByteMarks::bitsOf<'\n', '\r'>(q, stop - q);
                if (ends != 0) {
                    q += std::countr_zero(ends);
                    break;
                }
                q += 64;
                if (q >= stop) {
                    q = stop;
                    break;
                }
            }
            const qsizetype at = q == stop ? -1 : q - rest.data();
            if (at < 0) {
                if (!skipping) {
                    carry += rest;
                    if (carry.size() > LongestLine) {
                        ++m_damaged;
                        carry.clear();
                        m_count = 0;
                        skipping = true;
                    }
                }
                break;
            }
            if (skipping) {
                skipping = false;
            } else if (!carry.isEmpty()) {
                carry += rest.first(at);
                if (carry.size() > LongestLine) {
                    ++m_damaged;
                    m_count = 0;
                } else {
                    line(carry, onRecord);
                    keepPending(); // its fields point into carry
                }
                carry.clear();
            } else {
                line(rest.first(at), onRecord);
            }
            rest = rest.sliced(at + 1);
        }
        keepPending(); // the next block reuses these bytes
    }
    if (!skipping && !carry.isEmpty() && carry.size() <= LongestLine) {
        line(carry, onRecord);
    }
    if (m_count > 0) {
        ++m_damaged; // the data ends inside a record
        m_count = 0;
    }
    return whole;
}
