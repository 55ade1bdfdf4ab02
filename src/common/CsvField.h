#pragma once

#include <QByteArray>
#include <QString>

// One field of a CSV file (RFC 4180) as every export of the program writes it: UTF-8, in double
// quotes when it holds a comma, a quote, a line break or blanks at its ends, quotes doubled. Text
// that a spreadsheet would run as a formula (starting with "=", "+", "@", a tab, a carriage
// return, or "-" and more, after any apostrophes of its own) gets an apostrophe before it, which
// keeps it text.
namespace CsvField {

QByteArray encode(const QString &text);
// Whether encode() puts the apostrophe before this text.
bool startsLikeFormula(QStringView text);
// A cell read back: the apostrophe encode() added is taken off again.
QString unguarded(const QString &cell);

} // namespace CsvField
