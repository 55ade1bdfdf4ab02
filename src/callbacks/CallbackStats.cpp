/*
 * Counts callbacks per calendar day over an inclusive date range and lays the counts out as the
 * statistics table. count fills a date-ordered map and a running total in one pass, and rows turns
 * each day and the total into strings.
 */
#include "callbacks/CallbackStats.h"

#include "callbacks/CallbackWindowMessages.h"

#include <QMap>

namespace Msg = CallbackWindowMessages;

CallbackStats CallbackStats::count(const QList<CallbackItem> &items, QDate from, QDate to)
{
    QMap<QDate, Day> byDay;
    const auto inPeriod = [&](QDate d) { return d.isValid() && d >= from && d <= to; };
    CallbackStats stats;
    for (const CallbackItem &item : items) {
        if (item.kind != CallbackItem::Kind::Callback)
            continue;
        // A callback counts as asked on the day of its mark and as done on the day it closed. One
        // asked before from but closed inside the period adds only to done, and invalid dates
        // never count.
        if (const QDate asked = item.askedAt.date(); inPeriod(asked)) {
            ++byDay[asked].asked;
            ++stats.total.asked;
        }
        if (item.state != CallbackItem::State::Done)
            continue;
        if (const QDate closed = item.closedAt.date(); inPeriod(closed)) {
            // A close stamped before the mark counts as zero wait, not a negative one.
            const qint64 wait = qMax<qint64>(0, item.askedAt.secsTo(item.closedAt));
            Day &d = byDay[closed];
            ++d.done;
            d.waitSecs += wait;
            ++stats.total.done;
            stats.total.waitSecs += wait;
        }
    }
    // QMap keeps the dates ascending, so days comes out oldest first. The day field is filled from
    // the key because the map's entries were built without it.
    for (auto it = byDay.begin(); it != byDay.end(); ++it) {
        it->day = it.key();
        stats.days.append(*it);
    }
    return stats;
}

QStringList CallbackStats::header()
{
    return {Msg::StatsDay, Msg::StatsAsked, Msg::StatsDone, Msg::StatsAverage};
}

QList<QStringList> CallbackStats::rows() const
{
    QList<QStringList> rows;
    const auto row = [](const QString &label, const Day &d) {
        return QStringList {
            label, QString::number(d.asked), QString::number(d.done), durationText(d.averageSecs())};
    };
    for (const Day &d : days)
        rows << row(d.day.toString(QStringLiteral("dd/MM/yyyy")), d);
    rows << row(Msg::StatsTotal, total);
    return rows;
}

QString CallbackStats::durationText(std::optional<qint64> secs)
{
    if (!secs)
        return QStringLiteral("-");
    // Rounded to the nearest minute.
    const qint64 minutes = (*secs + 30) / 60;
    if (minutes < 60)
        return Msg::Minutes.arg(minutes);
    return Msg::HoursMinutes.arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
