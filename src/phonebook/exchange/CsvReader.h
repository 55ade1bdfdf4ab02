#pragma once

#include "phonebook/exchange/RawContact.h"

#include <QString>

class QIODevice;

// Reads the contacts of an address-book CSV file (RFC 4180: quoted fields with separators,
// doubled quotes and line breaks inside). The text is UTF-8, with or without a byte-order
// mark, or Windows-1252, told apart by the bytes; a file that is neither is refused. The first
// line names the columns (CsvColumns), and the separator (comma, semicolon or tab) is the one
// that splits it into the most known names. Memory stays bounded: a line or a quoted record
// longer than MaxLineBytes refuses the file.
class CsvReader
{
public:
    static constexpr qsizetype MaxLineBytes = 1 << 20;

    enum class Encoding { Utf8, Windows1252 };

    // Hands each data row to sink. False when the file is refused as a whole (errorString()).
    bool read(QIODevice *device, const ContactSink &sink);
    QString errorString() const { return m_error; }

    Encoding encoding() const { return m_encoding; }
    QChar separator() const { return m_separator; }

private:
    bool detectEncoding(QIODevice *device);

    QString m_error;
    Encoding m_encoding = Encoding::Utf8;
    QChar m_separator = u',';
    bool m_bom = false;
};
