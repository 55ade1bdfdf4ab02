#include "phonebook/AreaCodeMatch.h"

#include "common/FixedField.h"
#include "common/PhoneFormat.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneRecord.h"

#include <QFile>

namespace {

// The digits of a phone typed in any layout; a country code 55 before a number with its area
// code is dropped.
QString digitsOf(const QString &phone)
{
    QString digits;
    digits.reserve(phone.size());
    for (QChar c : phone)
        if (c >= u'0' && c <= u'9')
            digits += c;
    if ((digits.size() == 12 || digits.size() == 13) && digits.startsWith(u"55"))
        digits.remove(0, 2);
    return digits;
}

// Mobile numbers of 8 digits began with 6 to 9 before the ninth digit was added.
QString withNinthDigit(const QString &subscriber)
{
    if (subscriber.size() == 8 && subscriber[0] >= u'6')
        return u'9' + subscriber;
    return subscriber;
}

} // namespace

QString AreaCodeMatch::areaKey(const QString &phone)
{
    const PhoneNumberParts p = splitPhoneNumber(digitsOf(phone));
    if (p.kind != PhoneNumberParts::Kind::WithAreaCode)
        return {};
    return p.areaCode + withNinthDigit(p.subscriber);
}

QString AreaCodeMatch::localKey(const QString &phone)
{
    const PhoneNumberParts p = splitPhoneNumber(digitsOf(phone));
    if (p.kind != PhoneNumberParts::Kind::Local)
        return {};
    return withNinthDigit(p.subscriber);
}

AreaCodeMatch::Answer AreaCodeMatch::refine(
    PhoneBookStore &phones, int recordCount, const QString &number, int eightDigitRecord)
{
    const PhoneNumberParts p = splitPhoneNumber(digitsOf(number));
    if (p.kind != PhoneNumberParts::Kind::WithAreaCode)
        return {eightDigitRecord, false};
    reloadIfChanged(phones, recordCount);
    const QString subscriber = withNinthDigit(p.subscriber);
    if (const int strict = m_first.value(p.areaCode + subscriber, 0); strict > 0)
        return {strict, false};
    if (eightDigitRecord <= 0)
        return {eightDigitRecord, false};
    return {eightDigitRecord, !m_local.contains(subscriber, eightDigitRecord)};
}

const QString &AreaCodeMatch::nameOf(int record) const
{
    if (record < 1 || std::size_t(record) > m_names.size())
        return m_noName;
    return m_names[std::size_t(record - 1)];
}

void AreaCodeMatch::reloadIfChanged(PhoneBookStore &phones, int recordCount)
{
    // A server not reached yet at start is not waited for: the 8-digit answer stands meanwhile,
    // as during an outage, and the tables are read once it answered (changeCount() moves).
    if (phones.isConnecting())
        return;
    // A call log is opened with a lookup per line: phone.dat is not asked about each one.
    const auto checked = std::chrono::steady_clock::now();
    if (m_loaded.records == recordCount && checked - m_lastCheck < RecheckInterval)
        return;
    m_lastCheck = checked;
    Identity now;
    now.records = recordCount;
    now.stamp = phones.outsideStamp();
    now.changes = phones.changeCount();
    if (now == m_loaded)
        return;
    m_loaded = now;
    ++m_generation;
    m_first.clear();
    m_local.clear();
    m_names.assign(std::size_t(qMax(0, recordCount)), m_noName);
    phones.forEachRecord(recordCount, [this](int n, QByteArrayView bytes) {
        const PhoneRecord record = PhoneRecord::fromBytes(bytes.toByteArray());
        for (int k = 1; k <= 6; ++k) {
            const QString key = areaKey(record.phone(k));
            if (!key.isEmpty() && !m_first.contains(key))
                m_first.insert(key, n);
            if (const QString local = localKey(record.phone(k)); !local.isEmpty())
                m_local.insert(local, n);
        }
        if (const QString name = trimSpaces(record[PhoneRecord::Nome]); !name.isEmpty())
            m_names[std::size_t(n - 1)] = name;
        return true;
    });
}
