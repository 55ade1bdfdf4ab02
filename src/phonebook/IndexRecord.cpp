#include "phonebook/IndexRecord.h"

#include "common/FixedField.h"
#include "phonebook/PhoneRecord.h"

#include <QtEndian>

IndexRecord IndexRecord::fromPhoneRecord(const PhoneRecord &record, qint32 n)
{
    IndexRecord r;
    for (int k = 0; k < TailCount; ++k)
        r.tails[k] = tailOf(record.phone(k + 1));
    r.name = trimSpaces(record[PhoneRecord::Nome]);
    r.number = n;
    return r;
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
