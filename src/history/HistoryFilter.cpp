/*
 * Selects the positions of the calls that pass a filter. The period sets day bounds and the lines
 * form a bitset. The number and name parts are matched once for each distinct text of a table, and
 * then that table's rows are walked newest first.
 */
#include "history/HistoryFilter.h"

#include <limits>

namespace {

// Keeps only ASCII digits, so "(11) 3333-4444" becomes "1133334444".
QString digitsOf(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            out.append(c);
    }
    return out;
}

// Which of a table's distinct numbers and names pass the text parts: each text is looked at
// once, however many calls it has.
struct TextMatches {
    std::vector<bool> numbers;
    std::vector<bool> names;
    bool anyNumber = true;
    bool anyName = true;

    TextMatches(const HistoryCalls::Table &t, const QString &numberPart, const QString &namePart)
    {
        const QString digits = digitsOf(numberPart);
        const QString trimmedNumber = numberPart.trimmed();
        // An all-blank number part matches every call and leaves numbers empty, so apply checks
        // anyNumber before indexing it.
        anyNumber = trimmedNumber.isEmpty();
        if (!anyNumber) {
            numbers.resize(std::size_t(t.numbers.size()));
            for (qsizetype i = 0; i < t.numbers.size(); ++i) {
                // A part without digits ("Privado") is matched as text.
                numbers[std::size_t(i)] = digits.isEmpty()
                    ? t.numbers[i].contains(trimmedNumber, Qt::CaseInsensitive)
                    : digitsOf(t.numbers[i]).contains(digits);
            }
        }
        // The name part is folded the same way as the stored foldedNames, so "JOSÉ" finds "jose"
        // by plain substring.
        const QString folded = HistoryCalls::fold(namePart.trimmed());
        anyName = folded.isEmpty();
        if (!anyName) {
            names.resize(std::size_t(t.foldedNames.size()));
            for (qsizetype i = 0; i < t.foldedNames.size(); ++i)
                names[std::size_t(i)] = t.foldedNames[i].contains(folded);
        }
    }
};

} // namespace

void HistoryFilter::setPeriod(Period period, const QDate &today, const QDate &rangeFrom, const QDate &rangeTo)
{
    switch (period) {
    case Period::All:
        from = to = QDate();
        break;
    case Period::Today:
        from = to = today;
        break;
    case Period::Last7Days:
        // Six days back plus today makes seven: on the 10th, the range is the 4th through the
        // 10th.
        from = today.addDays(-6);
        to = today;
        break;
    case Period::ThisMonth:
        from = QDate(today.year(), today.month(), 1);
        to = today;
        break;
    case Period::Range:
        from = rangeFrom;
        to = rangeTo;
        // A reversed range is swapped. An invalid end stays invalid and leaves that side open.
        if (from.isValid() && to.isValid() && to < from)
            std::swap(from, to);
        break;
    }
}

void HistoryFilter::setLine(int line)
{
    lines.reset();
    // A line outside 1..255 leaves the set empty, which apply treats as every line.
    if (line > 0 && line <= MaxLine)
        lines.set(std::size_t(line));
}

std::vector<std::uint32_t> HistoryFilter::apply(const HistoryCalls &calls) const
{
    // Invalid bounds become the int32 extremes, so every day passes on that side.
    const std::int32_t first
        = from.isValid() ? std::int32_t(from.toJulianDay()) : std::numeric_limits<std::int32_t>::min();
    const std::int32_t last
        = to.isValid() ? std::int32_t(to.toJulianDay()) : std::numeric_limits<std::int32_t>::max();
    const bool everyLine = lines.none();
    std::vector<std::uint32_t> out;

    // Newest first: the live table (newer), then the loaded one, each from its end.
    const HistoryCalls::Table *tables[] = {calls.live(), calls.loaded()};
    // In HistoryCalls, live rows sit after the loaded ones, so their positions are offset by the
    // loaded size.
    const std::size_t offsets[] = {calls.loadedSize(), 0};
    for (int t = 0; t < 2; ++t) {
        const HistoryCalls::Table *table = tables[t];
        if (!table)
            continue;
        const TextMatches match(*table, numberPart, namePart);
        const auto &rows = table->rows;
        for (std::size_t i = rows.size(); i > 0; --i) {
            const HistoryCalls::Row &r = rows[i - 1];
            if (r.day < first || r.day > last)
                continue;
            // A row passes only when its received flag equals whether Received was asked for; Both
            // skips the test.
            if (direction != Direction::Both && (r.received != 0) != (direction == Direction::Received))
                continue;
            if (!everyLine && !lines.test(r.line))
                continue;
            if (!match.anyNumber && !match.numbers[r.number])
                continue;
            if (!match.anyName && !match.names[r.name])
                continue;
            out.push_back(std::uint32_t(offsets[t] + i - 1));
        }
    }
    return out;
}
