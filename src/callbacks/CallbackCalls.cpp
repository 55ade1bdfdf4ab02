/*
 * Links live calls and rows of the call list to the call a callback item records. remember keeps
 * each live call in arrival order and also under a key made of station, number, day and time.
 * callOfRow looks a row up by that key, and when no live call matches it builds an event id from
 * the row's own moment, so the same row gets the same id each time. lastCallOf searches newest
 * first, and at most MaxCalls calls are kept.
 */
#include "callbacks/CallbackCalls.h"

#include "calllog/CallEvent.h"
#include "common/TimeStamps.h"

namespace {

// Returns 1 to 12 by comparing with MonthAbbrev, ignoring case; 0 when no month matches.
int monthOf(QStringView abbrev)
{
    for (int m = 1; m <= 12; ++m)
        if (abbrev.compare(MonthAbbrev(QString::number(m)), Qt::CaseInsensitive) == 0)
            return m;
    return 0;
}

QString cleanName(const QString &name)
{
    const QString n = name.trimmed();
    return n == u"-" ? QString() : n;
}

} // namespace

QString CallbackCalls::key(
    const QString &station, const QString &number, const QString &date, const QString &time)
{
    // Newlines keep the parts apart, so different splits of the same text give different keys.
    return station + u'\n' + number.trimmed() + u'\n' + date.trimmed() + u'\n' + time.trimmed();
}

void CallbackCalls::remember(const CallEvent &call, const QString &eventId)
{
    if (eventId.isEmpty() || call.record.number.trimmed().isEmpty())
        return;
    const QString station = call.station.isEmpty() ? m_station : call.station;
    const CallbackItem::Call c {station, eventId, call.record.number.trimmed(), cleanName(call.record.name),
        call.when.isValid() ? call.when : QDateTime::currentDateTime()};
    m_calls.append(c);
    m_byRow.insert(key(call.station, call.record.number, call.record.date, call.record.time), c);
    // The oldest call goes; a linear scan finds the first row entry that has its event id.
    if (m_calls.size() > MaxCalls) {
        const CallbackItem::Call old = m_calls.takeFirst();
        // Only the row's own entry goes: a later call of the same minute took its place.
        for (auto it = m_byRow.begin(); it != m_byRow.end(); ++it) {
            if (it->eventId == old.eventId) {
                m_byRow.erase(it);
                break;
            }
        }
    }
}

QDateTime CallbackCalls::rowMoment(const QString &date, const QString &time, QDate today)
{
    const QString d = date.trimmed();
    const qsizetype dash = d.indexOf(u'-');
    if (dash < 1)
        return {};
    bool dayOk = false;
    const int day = d.first(dash).toInt(&dayOk);
    const int month = monthOf(QStringView(d).sliced(dash + 1));
    const QTime clock = QTime::fromString(time.trimmed(), QStringLiteral("HH:mm"));
    if (!dayOk || month == 0 || !clock.isValid())
        return {};
    // With today in March, a row in December would lie in the future, so it falls to the year
    // before; a row from the first of March stays in this year.
    QDate when(today.year(), month, day);
    if (!when.isValid() || when > today)
        when = QDate(today.year() - 1, month, day); // a 29-Fev of a year before a leap year is no day
    if (!when.isValid())
        return {};
    return QDateTime(when, clock);
}

std::optional<CallbackItem::Call> CallbackCalls::callOfRow(const Row &row, QDate today) const
{
    const QString number = row.number.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    const auto live = m_byRow.constFind(key(row.station, number, row.date, row.time));
    if (live != m_byRow.cend())
        return *live;
    const QDateTime when = rowMoment(row.date, row.time, today);
    if (!when.isValid())
        return std::nullopt;
    const QString station = row.station.isEmpty() ? m_station : row.station;
    // Station, minute and number fix the id, so marking the same row twice finds one item.
    const QString eventId = QStringLiteral("%1:arquivo:%2:%3")
                                .arg(station, when.toString(QStringLiteral("yyyyMMddHHmm")), number);
    return CallbackItem::Call {station, eventId, number, cleanName(row.name), when};
}

std::optional<CallbackItem::Call> CallbackCalls::lastCallOf(const QString &number) const
{
    const QString n = number.trimmed();
    for (auto it = m_calls.crbegin(); it != m_calls.crend(); ++it)
        if (it->number == n)
            return *it;
    return std::nullopt;
}
