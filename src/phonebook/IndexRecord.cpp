/*
 * Builds and reads the 154-byte entries of the number index. Each phone.dat record becomes six
 * phone tails, its trimmed name and its record number, either from a decoded PhoneRecord or
 * straight from the record's raw bytes. Stored entries are read back after padding to full size.
 * fromPhoneBytes fills its output with spaces first, so any slot it leaves untouched is blank, as
 * toBytes leaves it.
 */
#include "phonebook/IndexRecord.h"

#include "common/FixedField.h"
#include "phonebook/PhoneRecord.h"

#include <QtEndian>

#include <cstring>

namespace {

// A phone.dat field's bytes trimmed of spaces at both ends; bytes past a cut record's end
// read as spaces.
QByteArrayView trimmedField(QByteArrayView record, PhoneRecord::Field field)
{
    // A field that starts at or past a cut record's end reads as empty.
    const int offset = PhoneRecord::Offsets[field];
    if (offset >= record.size())
        return {};
    const char *begin = record.data() + offset;
    // The field is clamped to the bytes the record actually has, so a cut record never reads past
    // its data.
    const char *end = begin + qMin<qsizetype>(PhoneRecord::Widths[field], record.size() - offset);
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ')
        --end;
    return QByteArrayView(begin, end - begin);
}

} // namespace

IndexRecord IndexRecord::fromPhoneRecord(const PhoneRecord &record, qint32 n)
{
    IndexRecord r;
    for (int k = 0; k < TailCount; ++k)
        r.tails[k] = tailOf(record.phone(k + 1));
    r.name = trimSpaces(record[PhoneRecord::Nome]);
    r.number = n;
    return r;
}

void IndexRecord::fromPhoneBytes(QByteArrayView phoneRecord, qint32 n, char *out)
{
    std::memset(out, ' ', Size);
    for (int k = 0; k < TailCount; ++k) {
        const QByteArrayView phone = trimmedField(phoneRecord, PhoneRecord::Field(PhoneRecord::LFone1 + k));
        // Keeps at most the last TailKeep bytes: a trimmed 11-byte phone keeps its last 8, and a
        // 5-byte one keeps all 5.
        const QByteArrayView tail = phone.last(qMin<qsizetype>(phone.size(), TailKeep));
        if (!tail.isEmpty()) // a record cut short by the file's end has no bytes to copy
            std::memcpy(out + k * TailWidth, tail.data(), std::size_t(tail.size()));
    }
    const QByteArrayView name = trimmedField(phoneRecord, PhoneRecord::Nome);
    if (!name.isEmpty())
        std::memcpy(out + NameOffset, name.data(), std::size_t(qMin<qsizetype>(name.size(), NameWidth)));
    qToLittleEndian<qint32>(n, out + NumberOffset);
}

QString IndexRecord::tailOf(const QString &phone)
{
    return trimSpaces(phone).right(TailKeep);
}

QByteArray IndexRecord::toBytes() const
{
    QByteArray bytes(Size, ' ');
    for (int k = 0; k < TailCount; ++k)
        FixedField {k * TailWidth, TailWidth}.write(bytes, tails[k]);
    FixedField {NameOffset, NameWidth}.write(bytes, name);
    qToLittleEndian<qint32>(number, bytes.data() + NumberOffset);
    return bytes;
}

QByteArray IndexRecord::padded(QByteArrayView bytes)
{
    // Longer input is cut to Size, and shorter input is filled with spaces, so readers never index
    // past the end.
    QByteArray out = bytes.first(qMin<qsizetype>(bytes.size(), Size)).toByteArray();
    if (out.size() < Size)
        out.append(QByteArray(Size - out.size(), ' '));
    return out;
}

QString IndexRecord::storedTail(const QByteArray &paddedRecord, int k)
{
    return FixedField {k * TailWidth, TailWidth}.raw(paddedRecord);
}

QString IndexRecord::storedName(const QByteArray &paddedRecord)
{
    return FixedField {NameOffset, NameWidth}.read(paddedRecord);
}
