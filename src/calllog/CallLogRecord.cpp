#include "calllog/CallLogRecord.h"

#include "common/Cp1252.h"

QByteArray CallLogRecord::toLine() const
{
    const QString fields[] = {direction, line, field3, field4, number, date, time, duration, name};
    QString text;
    for (const QString &f : fields) {
        if (!text.isEmpty())
            text += u',';
        text += u'"' + f + u'"';
    }
    return Cp1252::encode(text) + "\r\n";
}
