#pragma once

#include "history/HistoryCalls.h"

#include <QDate>
#include <QString>

#include <bitset>
#include <cstdint>
#include <vector>

// Which calls the history window shows: a period, a direction, lines, part of the number and
// part of the name. An empty part matches every call.
struct HistoryFilter {
    enum class Period { All, Today, Last7Days, ThisMonth, Range };
    enum class Direction { Both, Received, Made };
    static constexpr int MaxLine = 255;

    QDate from; // first day, invalid for no limit
    QDate to; // last day, invalid for no limit
    Direction direction = Direction::Both;
    std::bitset<MaxLine + 1> lines; // none set: every line
    QString numberPart; // digits are matched as digits: "3333-4444" finds "1133334444"
    QString namePart; // accents and case ignored

    // The days of a period; Range keeps the given days, All has none.
    void setPeriod(Period period, const QDate &today, const QDate &rangeFrom = {}, const QDate &rangeTo = {});
    void setLine(int line); // 0: every line
    bool allLines() const { return lines.none(); }

    // Positions in calls of the calls that pass, newest first.
    std::vector<std::uint32_t> apply(const HistoryCalls &calls) const;
};
