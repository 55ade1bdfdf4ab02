/*
 * Builds zero-padded two-digit date and time pieces with twoDigits() and turns month numbers into
 * names by taking three-letter slices of one string.
 */
#include "common/TimeStamps.h"

namespace {

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TimeStamps auxD1(const QDateTime &now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    return {twoDigits(d.day()) + twoDigits(d.month()) + twoDigits(t.hour()) + twoDigits(t.minute()),
        twoDigits(d.month()) + twoDigits(d.day())};
}

QString MonthAbbrev(const QString &monthText)
{
    // Twelve names come first, then "---" in slot 13, where any month text that is not 1 to 12 is
    // sent; month 3 reads characters 6 to 8.
    static const QString names = QStringLiteral("JanFevMarAbrMaiJunJulAgoSetOutNovDez---");
    bool ok = false;
    int m = monthText.trimmed().toInt(&ok);
    if (!ok || m < 1 || m > 12)
        m = 13;
    return names.mid(3 * (m - 1), 3);
}

QString callDate(const QDateTime &at)
{
    return twoDigits(at.date().day()) + u'-' + MonthAbbrev(twoDigits(at.date().month()));
}

QString callTime(const QDateTime &at)
{
    return twoDigits(at.time().hour()) + u':' + twoDigits(at.time().minute());
}
