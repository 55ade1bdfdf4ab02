/*
 * Builds the export as UTF-8 bytes. header() gives the byte-order mark and the column names. row()
 * gives one CR LF line per record, with each field passed through guarded() and then
 * appendField().
 */
#include "phonebook/exchange/CsvWriter.h"

#include "phonebook/exchange/CsvColumns.h"

namespace {

void appendField(QByteArray &out, QString text)
{
    // A NUL (a damaged record) would make the file binary for every reader: written as a blank.
    text.replace(QChar(0), u' ');
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
        || text.contains(u'\r') || text.startsWith(u' ') || text.endsWith(u' ');
    if (!quote) {
        out.append(text.toUtf8());
        return;
    }
    // Quotes inside a quoted field are doubled: a"b is written as "a""b".
    out.append('"');
    out.append(text.replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8());
    out.append('"');
}

bool startsAsFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    // A lone "-" is not guarded but "-5" is. So guarded("=1") is "'=1", and unguarded() turns that
    // back into "=1".
    return c == u'=' || c == u'+' || c == u'@' || c == u'\t' || c == u'\r' || (c == u'-' && text.size() > 1);
}

} // namespace

QString CsvWriter::guarded(const QString &text)
{
    return startsAsFormula(text) ? u'\'' + text : text;
}

QString CsvWriter::unguarded(const QString &text)
{
    // The apostrophe comes off only if what follows would have been guarded, so "'abc" reads back
    // unchanged.
    return text.startsWith(u'\'') && startsAsFormula(QStringView(text).mid(1)) ? text.mid(1) : text;
}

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
        appendField(out, guarded(record.fields[f]));
    }
    out.append("\r\n");
    return out;
}
