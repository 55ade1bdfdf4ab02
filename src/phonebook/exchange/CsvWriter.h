#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArray>

// Writes phone-book records as CSV (RFC 4180): UTF-8 with a byte-order mark, comma
// separated, CR LF line ends, a field quoted when it holds a comma, a quote, a line break or
// blanks at its ends, and a field a spreadsheet would run as a formula ("=...", "+55...", "-x")
// kept text by an apostrophe, which the import takes off again (CsvField). The header names the 20 fields
// with the captions of export.txt (CsvColumns::exportHeader), one column per field in record order.
namespace CsvWriter {

// The byte-order mark and the header line.
QByteArray header();
QByteArray row(const PhoneRecord &record);

} // namespace CsvWriter
