/*
 * Counts the calls in a HistoryCalls snapshot's loaded and live tables that fall within a Scope of
 * days and lines, and turns the counts into the tables the statistics window shows. compute()
 * makes one pass over both tables. It adds each call to the total, its line, its day, its weekday
 * and hour, and its number's slot, then builds the day list, the line list and the top numbers.
 * The table methods only format what compute() stored.
 */
#include "history/HistoryStats.h"

#include "history/HistoryIndex.h"
#include "history/HistoryMessages.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

// Three cells in received, made, total order, matching the count columns of the tables below.
QStringList countCells(const HistoryStats::Counts &c)
{
    return {QString::number(c.received), QString::number(c.made), QString::number(c.total())};
}

// Once trimmed, a name counts as known unless it is empty or the "-" placeholder.
bool knownName(const QString &name)
{
    const QString t = name.trimmed();
    return !t.isEmpty() && t != u"-";
}

} // namespace

HistoryStats HistoryStats::compute(const HistoryCalls &calls, const Scope &scope)
{
    HistoryStats s;
    // Julian-day bounds. An invalid date leaves that side open by taking the int32 extreme.
    const std::int32_t first = scope.from.isValid() ? std::int32_t(scope.from.toJulianDay())
                                                    : std::numeric_limits<std::int32_t>::min();
    const std::int32_t last = scope.to.isValid() ? std::int32_t(scope.to.toJulianDay())
                                                 : std::numeric_limits<std::int32_t>::max();
    // An empty line set means every line, so the lines.test() check is skipped.
    const bool everyLine = scope.lines.none();

    // Indexed by r.line directly, and sized MaxLine + 1 so every line from 0 to 255 has an entry.
    std::vector<Counts> lines(MaxLine + 1);
    // Counts per day, from the first day with a call; grown as later days come.
    std::vector<Counts> days;
    // Julian day of days[0]. It is set by the first counted call and moved earlier when an older
    // call comes.
    std::int32_t dayBase = 0;
    std::int32_t firstSeen = std::numeric_limits<std::int32_t>::max();
    std::int32_t lastSeen = std::numeric_limits<std::int32_t>::min();

    // Numbers counted by their last 8 digits: one slot each.
    struct Slot {
        Counts calls;
        // Pointers into the snapshot's tables, valid while calls lives. They hold the number, and
        // the last known name, of the latest counted call in this slot.
        const QString *number = nullptr;
        const QString *name = nullptr;
    };
    std::vector<Slot> numberSlots;
    // Maps a HistoryIndex::keyOf key to its slot. The map is shared by both tables, so a number
    // found in the loaded and the live history is counted in one slot.
    std::unordered_map<std::uint32_t, int> slotOfKey;

    for (const HistoryCalls::Table *table : {calls.loaded(), calls.live()}) {
        if (!table)
            continue;
        // Each distinct number's slot (-1: no digits), found on its first call.
        std::vector<int> slotOf(std::size_t(table->numbers.size()), -2);
        // Per name index: 2 means not yet checked, otherwise the result of knownName(). Each
        // distinct name is therefore trimmed and compared once per table.
        std::vector<char> named(std::size_t(table->names.size()), 2);
        for (const HistoryCalls::Row &r : table->rows) {
            // Calls outside the days or on unchosen lines are skipped before anything is counted.
            if (r.day < first || r.day > last || (!everyLine && !scope.lines.test(r.line)))
                continue;
            const bool received = r.received != 0;
            s.total.add(received);
            lines[r.line].add(received);

            if (days.empty())
                dayBase = r.day;
            if (r.day < dayBase) { // a live call dated before the loaded ones: make room in front
                days.insert(days.begin(), std::size_t(dayBase - r.day), Counts {});
                dayBase = r.day;
            }
            // Grows the list for later days. With dayBase at day D, a call on day D + 3 grows days
            // to 4 entries, and the middle ones stay zero.
            if (std::size_t(r.day - dayBase) >= days.size())
                days.resize(std::size_t(r.day - dayBase) + 1);
            days[std::size_t(r.day - dayBase)].add(received);
            // The extremes of the counted days bound perDay below.
            firstSeen = std::min(firstSeen, r.day);
            lastSeen = std::max(lastSeen, r.day);

            // Julian day 0 was a Monday.
            s.weekdayHour[std::size_t(r.day % 7)][r.minutes / 60].add(received);

            int &slot = slotOf[r.number];
            if (slot == -2) {
                const std::uint32_t key = HistoryIndex::keyOf(table->numbers[r.number]);
                // A key of 0 gets -1: such a call counts in the totals above but is never ranked.
                if (key == 0) {
                    slot = -1;
                } else {
                    // emplace keeps the existing mapping when the key is already known, so live
                    // calls reuse the slot a loaded call opened.
                    const auto [it, isNew] = slotOfKey.emplace(key, int(numberSlots.size()));
                    if (isNew)
                        numberSlots.emplace_back();
                    slot = it->second;
                }
            }
            if (slot < 0)
                continue; // no number to rank
            Slot &n = numberSlots[std::size_t(slot)];
            n.calls.add(received);
            n.number = &table->numbers[r.number];
            char &isNamed = named[r.name];
            if (isNamed == 2)
                isNamed = knownName(table->names[r.name]);
            // Only a known name replaces the slot's name, so a later "-" never hides an earlier
            // real name.
            if (isNamed)
                n.name = &table->names[r.name];
        }
    }

    if (!days.empty()) {
        // Every day of the period that calls reach, empty days too, so the chart's axis is time.
        const std::int32_t from = scope.from.isValid() ? std::max(first, firstSeen) : firstSeen;
        const std::int32_t to = scope.to.isValid() ? std::min(last, lastSeen) : lastSeen;
        for (std::int32_t d = from; d <= to; ++d)
            s.perDay.push_back({QDate::fromJulianDay(d), days[std::size_t(d - dayBase)]});
    }
    for (int l = 0; l <= MaxLine; ++l) {
        // Lines without calls are left out.
        if (lines[std::size_t(l)].total() > 0)
            s.perLine.push_back({l, lines[std::size_t(l)]});
    }

    std::vector<int> order(numberSlots.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // More calls come first; ties go to the smaller number text, so the order of equal counts is
    // fixed.
    const auto more = [&](int a, int b) {
        const Slot &x = numberSlots[std::size_t(a)];
        const Slot &y = numberSlots[std::size_t(b)];
        if (x.calls.total() != y.calls.total())
            return x.calls.total() > y.calls.total();
        return *x.number < *y.number;
    };
    const std::size_t n = std::min<std::size_t>(TopCount, order.size());
    // Sorts only the first n indices. With 25 slots and TopCount 20, the five fewest-called stay
    // unordered after them.
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(n), order.end(), more);
    for (std::size_t i = 0; i < n; ++i) {
        const Slot &slot = numberSlots[std::size_t(order[i])];
        // A slot that never had a known name shows "-".
        s.top.push_back({*slot.number, slot.name ? *slot.name : QStringLiteral("-"), slot.calls});
    }
    return s;
}

StatsTable HistoryStats::dayTable() const
{
    StatsTable t {HistoryMessages::TitlePerDay,
        {HistoryMessages::ColumnDay, HistoryMessages::ColumnReceived, HistoryMessages::ColumnMade,
            HistoryMessages::ColumnTotal},
        {}};
    for (const Day &d : perDay)
        t.rows.append(QStringList {d.day.toString(QStringLiteral("dd/MM/yyyy"))} + countCells(d.calls));
    return t;
}

StatsTable HistoryStats::weekdayHourTable(bool received) const
{
    StatsTable t;
    t.title = received ? HistoryMessages::TitleWeekdayHourReceived : HistoryMessages::TitleWeekdayHourMade;
    t.header.append(HistoryMessages::ColumnWeekday);
    for (int h = 0; h < 24; ++h)
        t.header.append(QStringLiteral("%1h").arg(h, 2, 10, QLatin1Char('0')));
    t.header.append(HistoryMessages::ColumnTotal);
    for (int d = 0; d < 7; ++d) {
        QStringList row {HistoryMessages::Weekdays[d]};
        int sum = 0;
        for (int h = 0; h < 24; ++h) {
            const Counts &c = weekdayHour[std::size_t(d)][std::size_t(h)];
            // One table holds only received counts and the other only made counts; the last cell
            // sums the row's 24 hours.
            const int v = received ? c.received : c.made;
            sum += v;
            row.append(QString::number(v));
        }
        row.append(QString::number(sum));
        t.rows.append(row);
    }
    return t;
}

StatsTable HistoryStats::lineTable() const
{
    StatsTable t {HistoryMessages::TitlePerLine,
        {HistoryMessages::ColumnLine, HistoryMessages::ColumnReceived, HistoryMessages::ColumnMade,
            HistoryMessages::ColumnTotal},
        {}};
    for (const Line &l : perLine)
        t.rows.append(QStringList {l.line ? QString::number(l.line) : HistoryMessages::UnknownLine}
            + countCells(l.calls));
    return t;
}

StatsTable HistoryStats::topTable(const std::function<QString(const QString &)> &format) const
{
    StatsTable t {HistoryMessages::TitleTop,
        {HistoryMessages::ColumnRank, HistoryMessages::ColumnNumber, HistoryMessages::ColumnName,
            HistoryMessages::ColumnReceived, HistoryMessages::ColumnMade, HistoryMessages::ColumnTotal},
        {}};
    int rank = 0;
    for (const Number &n : top)
        t.rows.append(QStringList {QString::number(++rank), format ? format(n.number) : n.number, n.name}
            + countCells(n.calls));
    return t;
}
