#pragma once

#include "calllog/CallLogRecord.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <memory>

class QIODevice;

// Reads call-log records from an .idc file as the old readers did: fields are separated by
// commas, a field in double quotes is taken without its quotes, nine fields make a record,
// and a line end also separates fields, so a line of fewer than nine fields continues on the
// next line. Any byte sequence is accepted: a quote left open ends at the line end, text
// after a closing quote is skipped up to the next separator, empty lines are skipped and a
// field longer than MaxFieldBytes keeps only its first MaxFieldBytes bytes, so junk costs
// one pass over the data and never more memory than one chunk and one record.
class CallLogReader
{
public:
    static constexpr int FieldCount = 9;
    static constexpr int MaxFieldBytes = 1024;

    using Fields = std::array<QByteArrayView, FieldCount>;

    explicit CallLogReader(QIODevice *device);

    // Reads the next record's raw fields (Windows-1252 bytes, valid until the next call).
    // Returns how many fields were read: 9 for a whole record, fewer when the data ends
    // inside a record, 0 at the end of the data.
    int readFields(Fields &fields);
    // Reads up to max whole records that lie in the data already read, as views into it: they
    // stay valid together until the next read. Returns how many; 0 when the next record needs
    // more data, or at the end (readFields() then reads it).
    int readWholeRecords(Fields *records, int max);

    // Reads the next record into rec. Fields the data does not reach keep their previous
    // values, as the old readers left them. Returns the number of fields read.
    int readRecord(CallLogRecord &rec);

    bool atEnd();
    qint64 bytesConsumed() const { return m_consumed; }

    // Splits a whole file's bytes; for tests and small files.
    static QList<CallLogRecord> parse(const QByteArray &bytes);

private:
    enum class Ended { Comma, LineEnd, Data };

    bool fill();
    int peek()
    {
        if (m_pos < m_chunkSize)
            return static_cast<unsigned char>(m_data[m_pos]);
        return fill() ? static_cast<unsigned char>(m_data[m_pos]) : -1;
    }
    Ended readField(bool skipLineEnds, bool &started);
    void keep(const char *from, qsizetype len);

    QIODevice *m_device;
    std::unique_ptr<char[]> m_chunk;
    const char *m_data; // m_chunk's bytes
    qsizetype m_chunkSize = 0;
    // Where the chunk's quotes and line ends are, in order: a record as this program writes
    // it is read from this list, each field's bounds known without a scan (readWholeRecords).
    std::unique_ptr<quint32[]> m_marks;
    qsizetype m_markCount = 0;
    qsizetype m_markAt = 0; // the first mark not behind the reading
    // The 64-byte block of the chunk last looked at for separators, and where they are in it.
    const char *m_block = nullptr;
    quint64 m_blockBits = 0;
    qsizetype m_pos = 0;
    qint64 m_consumed = 0;
    bool m_eof = false;
    // The current record's field bytes, back to back: at most FieldCount x MaxFieldBytes.
    std::unique_ptr<char[]> m_record;
    qsizetype m_recordSize = 0;
    std::array<qsizetype, FieldCount + 1> m_bounds {};
    qsizetype m_fieldBytes = 0; // bytes kept of the field being read
};
