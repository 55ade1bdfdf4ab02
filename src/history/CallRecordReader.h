#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <atomic>
#include <functional>

class QIODevice;

// Reads the call records of an .idc file for the history, line by line, with the field rules
// of CallLogReader (commas between fields, a field in double quotes taken without them, a
// quote left open ending at the line end, blanks trimmed) and its joining of a record spread
// over two lines, but one damaged line never takes good ones with it: the call list's reader
// fills a short record from the next line whatever it holds, so one line with a quote too few
// shifts every record after it, while here a line that begins with a direction ("R" or "E")
// always starts a new record and the short one before it is counted as damaged.
class CallRecordReader
{
public:
    static constexpr int FieldCount = 9;
    using Fields = std::array<QByteArrayView, FieldCount>;

    // Calls onRecord for each record of nine fields (views valid during the call only); returns
    // false when the device failed before its end (what came before is still read). Only the
    // first limit bytes are read when limit is not negative; stop, when set, ends the reading
    // at the next block (false too).
    bool read(QIODevice *device, const std::function<void(const Fields &)> &onRecord, qint64 limit = -1,
        const std::atomic<bool> *stop = nullptr);

    // Records that were started but never reached nine fields, and lines too long to be calls.
    int damaged() const { return m_damaged; }

private:
    void line(QByteArrayView text, const std::function<void(const Fields &)> &onRecord);
    // Copies the fields of a record still open into storage of its own before the block they
    // point into is reused.
    void keepPending();

    Fields m_pending {};
    int m_count = 0;
    QByteArray m_kept;
    QByteArray m_block; // kept from one file to the next
    int m_damaged = 0;
};
