#pragma once

#include "history/HistoryCalls.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <bitset>
#include <functional>
#include <vector>

// A table as the statistics window shows, exports and prints it.
struct StatsTable {
    QString title;
    QStringList header;
    QList<QStringList> rows;
};

// The statistics of the calls of a period on chosen lines, received and made apart.
struct HistoryStats {
    static constexpr int TopCount = 20;
    static constexpr int MaxLine = 255;

    struct Counts {
        int received = 0;
        int made = 0;
        int total() const { return received + made; }
        void add(bool isReceived) { ++(isReceived ? received : made); }
        friend bool operator==(const Counts &, const Counts &) = default;
    };
    struct Day {
        QDate day;
        Counts calls;
    };
    struct Line {
        int line = 0;
        Counts calls;
    };
    struct Number {
        QString number; // as last logged
        QString name; // the last name logged for it other than "-", else "-"
        Counts calls;
    };

    // What to count: the days (invalid for no limit) and the lines (none set: every line).
    struct Scope {
        QDate from;
        QDate to;
        std::bitset<MaxLine + 1> lines;
    };

    Counts total;
    std::vector<Day>
        perDay; // every day from the first to the last of the period that had calls, empty days too
    std::array<std::array<Counts, 24>, 7> weekdayHour {}; // [0] Monday .. [6] Sunday
    std::vector<Line> perLine; // lines with calls, in line order
    std::vector<Number>
        top; // at most TopCount, most calls first (numbers with the same last 8 digits are one)

    static HistoryStats compute(const HistoryCalls &calls, const Scope &scope);

    // The tables behind the charts.
    StatsTable dayTable() const;
    StatsTable weekdayHourTable(bool received) const;
    StatsTable lineTable() const;
    // Numbers shown through format when it is given.
    StatsTable topTable(const std::function<QString(const QString &)> &format = {}) const;
};
