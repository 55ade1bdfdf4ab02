/*
 * Splits a device's bytes into lines for the CSV reader. fill() drops the bytes already consumed
 * and appends one 256 KB block. next() finds the next LF, strips a CR before it, and returns a
 * view into the buffer; that view stays valid only until the next call.
 */
#include "phonebook/exchange/LineReader.h"

#include <QIODevice>

namespace {
constexpr qint64 BlockBytes = 256 * 1024;
}

LineReader::LineReader(QIODevice *device, qsizetype maxLine)
    : m_device(device)
    , m_maxLine(maxLine)
{
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    // Consumed bytes are removed first, so after a fill the unread data starts at offset 0.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + BlockBytes);
    const qint64 got = m_device->read(m_buffer.data() + had, BlockBytes);
    if (got < 0)
        m_failed = true;
    m_buffer.resize(had + qMax<qint64>(got, 0));
    // Both end of data and a read error end reading; failed() tells them apart.
    if (got <= 0)
        m_eof = true;
    return got > 0;
}

bool LineReader::next(QByteArrayView *line, bool *tooLong)
{
    *tooLong = false;
    qsizetype searchFrom = m_pos;
    while (true) {
        const qsizetype nl = m_buffer.indexOf('\n', searchFrom);
        if (nl >= 0) {
            qsizetype end = nl;
            if (end > m_pos && m_buffer[end - 1] == '\r')
                --end;
            *line = QByteArrayView(m_buffer).sliced(m_pos, end - m_pos);
            m_pos = nl + 1;
            ++m_lineNumber;
            return true;
        }
        // No LF was found and the unread bytes exceed m_maxLine, so the line is cut. The first
        // m_maxLine bytes are returned with tooLong set. The rest is read and discarded up to the
        // next LF, and the bytes after that LF are kept.
        if (m_buffer.size() - m_pos > m_maxLine) {
            // Keep the head of the line, drop the rest up to its end.
            *tooLong = true;
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            m_buffer.truncate(m_maxLine);
            QByteArray rest;
            while (true) {
                rest.resize(BlockBytes);
                const qint64 got = m_device->read(rest.data(), BlockBytes);
                if (got <= 0) {
                    m_failed = m_failed || got < 0;
                    m_eof = true;
                    // The device ended inside the long line, so a LF is added and the kept head is
                    // still returned as one line.
                    m_buffer.append('\n');
                    break;
                }
                const qsizetype nl2 = QByteArrayView(rest.constData(), got).indexOf('\n');
                if (nl2 >= 0) {
                    m_buffer.append('\n');
                    m_buffer.append(rest.constData() + nl2 + 1, got - nl2 - 1);
                    break;
                }
            }
            const qsizetype cut = m_buffer.indexOf('\n');
            *line = QByteArrayView(m_buffer).first(cut);
            m_pos = cut + 1;
            ++m_lineNumber;
            return true;
        }
        searchFrom = m_buffer.size();
        const qsizetype keep = searchFrom - m_pos;
        if (!fill()) {
            if (m_buffer.size() == m_pos)
                return false;
            // The last line, without a line end.
            qsizetype end = m_buffer.size();
            if (m_buffer[end - 1] == '\r')
                --end;
            *line = QByteArrayView(m_buffer).sliced(m_pos, end - m_pos);
            m_pos = m_buffer.size();
            ++m_lineNumber;
            return true;
        }
        // fill() moved the unread bytes to offset 0, so the search resumes past the bytes already
        // searched. With 10 unread bytes and no LF, it starts at 10.
        searchFrom = m_pos + keep;
    }
}
