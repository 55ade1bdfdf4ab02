#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <utility>

// A record with the given fields set and the others empty.
inline PhoneRecord makeRecord(std::initializer_list<std::pair<PhoneRecord::Field, QString>> fields)
{
    PhoneRecord r;
    for (const auto &[f, text] : fields)
        r[f] = text;
    return r;
}

inline PhoneRecord contact(const QString &name, const QString &phone1 = {}, const QString &phone2 = {})
{
    return makeRecord(
        {{PhoneRecord::Nome, name}, {PhoneRecord::LFone1, phone1}, {PhoneRecord::LFone2, phone2}});
}

// The bytes of a phone.dat holding these records.
inline QByteArray phoneDat(std::initializer_list<PhoneRecord> records)
{
    QByteArray bytes;
    for (const PhoneRecord &r : records)
        bytes += r.toBytes();
    return bytes;
}
