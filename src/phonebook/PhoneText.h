#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArray>
#include <QString>

#include <functional>

class PhoneBookStore;

// The phone book as ';'-separated text (export.txt) and back. Windows-1252, CR LF line ends,
// no quoting: a header line, then one line per record, a leading separator and the 20 fields
// trimmed. Because nothing is quoted, a ';' or a line break inside a field would split the
// contact into other columns or lines; the export writes them as ',' and a space, so every
// exported line is read back as the contact it came from.
namespace PhoneText {

inline constexpr char Separator = ';';
// Longest line the import reads; the longest line of a real contact is about 1100 bytes.
inline constexpr qsizetype MaxLineBytes = 64 * 1024;

QByteArray header();
QByteArray exportLine(const PhoneRecord &record);
// Writes records 1..recordCount to path (replaced as a whole).
bool exportTo(PhoneBookStore &phones, int recordCount, const QString &path, QString *error);

struct ImportResult {
    bool ok = false;
    QString error; // the message for the user when !ok
    int contacts = 0; // records written
};
// Reads a text file of contacts, fields separated by separator (one character that is not a
// letter or a digit), and replaces phone.dat with them. The program's own export is read back
// as it was written: its header is skipped, and when the header starts with the separator the
// leading separator of every line is dropped. phone.dat is only replaced when the whole file
// was read without error.
// With a mark (the store's contentMark() when the user was asked), refused when the contacts
// changed since.
ImportResult importFrom(
    const QString &sourcePath, const QString &separator, PhoneBookStore &phones, const QByteArray &mark = {});

} // namespace PhoneText
