/*
 * Turns one download record in the receive buffer into a call-log record: the marker that is found
 * sets the direction, the text between the marker's line code and the "C" is the number, and fixed
 * two-character slices after the "C" give the date, time and duration.
 */
#include "device/DownloadRecord.h"

#include "common/TimeStamps.h"
#include "device/CallFrame.h"

std::optional<CallLogRecord> parseDownloadRecord(const QString &RxBuffer)
{
    if (RxBuffer.size() <= 21)
        return std::nullopt;
    // When both markers occur the "B" is taken.
    qsizetype p = RxBuffer.indexOf(u'B');
    QString direction = QStringLiteral("E");
    if (p < 0) {
        p = RxBuffer.indexOf(u'A');
        direction = QStringLiteral("R");
    }
    if (p < 0)
        return std::nullopt;
    const qsizetype c = RxBuffer.indexOf(u'C');
    // c - p - 3 is the number's length, so "/A0112345C…" gives p = 1, c = 9 and a five-digit
    // number; a "C" before the marker makes the length negative and is rejected too.
    if (c < 0 || c - p - 3 < 3)
        return std::nullopt;

    const auto at = [&](qsizetype pos) { return RxBuffer.mid(pos, 2); };
    CallLogRecord record;
    record.direction = direction;
    record.line = DecodeLineNumber(RxBuffer.mid(p + 1, 2));
    record.field3 = QStringLiteral("ND");
    record.field4 = QStringLiteral("ND");
    record.number = RxBuffer.mid(p + 3, c - p - 3);
    record.date = at(c + 1) + u'-' + MonthAbbrev(at(c + 3));
    record.time = at(c + 5) + u':' + at(c + 7);
    record.duration = at(c + 9) + u':' + at(c + 11) + u':' + at(c + 13);
    record.name = QStringLiteral("-");
    return record;
}
