#include "common/CsvField.h"

bool CsvField::startsLikeFormula(QStringView text)
{
    // Apostrophes already there are guarded too, so that reading back takes off exactly one.
    while (text.startsWith(u'\''))
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return first == u'=' || first == u'+' || first == u'@' || first == u'\t' || first == u'\r'
        || (first == u'-' && text.size() > 1);
}

QByteArray CsvField::encode(const QString &input)
{
    // A name from the device or the phone book that starts like a formula would run as one in a
    // spreadsheet: an apostrophe before it keeps it text.
    const QString text = startsLikeFormula(input) ? u'\'' + input : input;
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
        || text.contains(u'\r') || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text.toUtf8();
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

QString CsvField::unguarded(const QString &cell)
{
    if (cell.startsWith(u'\'') && startsLikeFormula(QStringView(cell).mid(1)))
        return cell.mid(1);
    return cell;
}
