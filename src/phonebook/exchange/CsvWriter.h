#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArray>

// Writes phone-book records as CSV (RFC 4180): UTF-8 with a byte-order mark, comma
// separated, CR LF line ends, a field quoted when it holds a comma, a quote, a line break or
// blanks at its ends. The header names the 20 fields with the captions of export.txt
// (CsvColumns::exportHeader), one column per field in record order.
namespace CsvWriter {

// A field that starts as a formula would (=, +, @, a tab or carriage return, or - with more
// after it) gets an apostrophe before it, as the call history's CSV does: a spreadsheet opening
// the file shows it as text instead of running it. guarded() adds it, unguarded() takes it off
// again when the file is read back.
QString guarded(const QString &text);
QString unguarded(const QString &text);

// The byte-order mark and the header line.
QByteArray header();
QByteArray row(const PhoneRecord &record);

} // namespace CsvWriter
