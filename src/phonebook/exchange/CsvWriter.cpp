#include "phonebook/exchange/CsvWriter.h"

#include "common/CsvField.h"
#include "phonebook/exchange/CsvColumns.h"

namespace {

void appendField(QByteArray &out, QString text)
{
    // A NUL (a damaged record) would make the file binary for every reader: written as a blank.
    text.replace(QChar(0), u' ');
    out.append(CsvField::encode(text));
}

} // namespace

QByteArray CsvWriter::header()
{
    QByteArray out("\xEF\xBB\xBF");
    const QStringList names = CsvColumns::exportHeader();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendField(out, names[i]);
    }
    out.append("\r\n");
    return out;
}

QByteArray CsvWriter::row(const PhoneRecord &record)
{
    QByteArray out;
    out.reserve(256);
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        if (f > 0)
            out.append(',');
        appendField(out, record.fields[f]);
    }
    out.append("\r\n");
    return out;
}
