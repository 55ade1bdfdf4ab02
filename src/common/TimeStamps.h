#pragma once

#include <QDateTime>
#include <QString>

// Two-digit date and time pieces used to name call-log files and to set the device clock.
struct TimeStamps {
    QString TimeStamp; // ddMMhhmm: day, month, hour, minute, two digits each
    QString DayStamp; // MMdd: month then day (daily log name)
};

// Takes the clock's date and time apart into two-digit pieces.
TimeStamps auxD1(const QDateTime &now);

// Three-letter Portuguese month name of a month number written as text ("01" -> "Jan",
// "12" -> "Dez"); anything that is not a whole number from 1 to 12 gives "---".
QString MonthAbbrev(const QString &monthText);

// "dd-Mmm" and "hh:mm" of a moment, as live call events show them.
QString callDate(const QDateTime &at);
QString callTime(const QDateTime &at);
