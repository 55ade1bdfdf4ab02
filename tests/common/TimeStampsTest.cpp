/*
 * Checks the stamp builder auxD1, the month abbreviation table, and the date and time text of a
 * call.
 */
#include "common/TimeStamps.h"

#include <gtest/gtest.h>

TEST(TimeStamps, DayAndMonthAreTwoDigitsWhateverTheDate)
{
    // For 5 December at 14:07, TimeStamp is day, month, hour, minute ("05121407") and DayStamp is
    // month then day ("1205"), each zero-padded to two digits.
    const TimeStamps ts = auxD1(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
    EXPECT_EQ(ts.TimeStamp, QString("05121407"));
    EXPECT_EQ(ts.DayStamp, QString("1205"));
}

TEST(TimeStamps, MonthAbbrevTable)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"01", "Jan"},
        {"09", "Set"},
        {"12", "Dez"},
        {"3", "Mar"},
        {"00", "---"}, // no month zero
        {"13", "---"}, // past December
        {"ab", "---"}, // not a number
        {"", "---"},
    };
    // One-digit months are accepted; zero, values past 12, non-numbers and empty text all give
    // "---".
    for (const auto &c : cases)
        EXPECT_EQ(MonthAbbrev(c.in), QString(c.out)) << c.in;
}

TEST(TimeStamps, CallDateAndTime)
{
    const QDateTime at(QDate(2026, 12, 5), QTime(9, 3));
    EXPECT_EQ(callDate(at), QString("05-Dez"));
    EXPECT_EQ(callTime(at), QString("09:03"));
}
