#include "calllog/CallLogRecord.h"

#include "common/Cp1252.h"

namespace {

// A double quote would close the field early and a line end would split the record, so the
// reader would see different fields than were written: a quote becomes an apostrophe and a
// line end a blank.
QString fieldText(const QString &f)
{
    QString out = f;
    for (QChar &c : out) {
        if (c == u'"')
            c = u'\'';
        else if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return out;
}

} // namespace

QByteArray CallLogRecord::toLine() const
{
    const QString fields[] = {direction, line, field3, field4, number, date, time, duration, name};
    QString text;
    for (const QString &f : fields) {
        if (!text.isEmpty())
            text += u',';
        text += u'"' + fieldText(f) + u'"';
    }
    return Cp1252::encode(text) + "\r\n";
}
