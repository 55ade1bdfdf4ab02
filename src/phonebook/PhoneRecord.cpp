/*
 * Converts a record between its 1064 bytes and its 20 field texts, one FixedField per field built
 * from the Offsets and Widths tables, and derives a record count from a file length.
 */
#include "phonebook/PhoneRecord.h"

#include "common/FixedField.h"

#include <limits>

PhoneRecord PhoneRecord::fromBytes(const QByteArray &bytes)
{
    PhoneRecord r;
    for (int f = 0; f < FieldCount; ++f)
        r.fields[f] = FixedField {Offsets[f], Widths[f]}.read(bytes);
    return r;
}

QByteArray PhoneRecord::toBytes() const
{
    QByteArray bytes(Size, ' ');
    for (int f = 0; f < FieldCount; ++f)
        FixedField {Offsets[f], Widths[f]}.write(bytes, fields[f]);
    return bytes;
}

QString PhoneRecord::fieldName(Field f)
{
    static const char *const names[FieldCount]
        = {"nome", "contato", "endereco", "bairro", "cidade", "uf", "cepe", "cnpj", "iest", "divers",
            "homepage", "mail1", "mail2", "lFone1", "lFone2", "lFone3", "lFone4", "lFone5", "lFone6", "obs"};
    return QString::fromLatin1(names[f]);
}

int PhoneRecord::recordCountForLength(qint64 length)
{
    const qint64 whole = length / Size;
    const qint64 rest = length % Size;
    qint64 n = whole;
    // Halves round to even: 1596 bytes is 1.5 records, and whole 1 is odd, so 2; 532 bytes is 0.5,
    // and whole 0 is even, so 0, which then becomes 1.
    if (2 * rest > Size || (2 * rest == Size && (whole % 2) == 1))
        ++n;
    return n == 0 ? 1 : static_cast<int>(qMin<qint64>(n, std::numeric_limits<int>::max()));
}
