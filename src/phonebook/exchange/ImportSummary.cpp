/*
 * Renders an ImportSummary as lines joined by line breaks. A refused file gives only the error and
 * the unchanged-phone-book line. Otherwise come the counts, then the listed converted, refused and
 * noted contacts.
 */
#include "phonebook/exchange/ImportSummary.h"

#include "phonebook/exchange/ExchangeMessages.h"

#include <QStringList>

namespace Msg = ExchangeMessages;

namespace {

void appendEntries(QStringList &lines, const QList<ImportSummary::Entry> &entries, int maxEntries)
{
    // A negative limit lists all entries. With a limit of 3 and 5 entries, three lines are written
    // and then "... e mais 2".
    const qsizetype shown = maxEntries < 0 ? entries.size() : qMin<qsizetype>(maxEntries, entries.size());
    for (qsizetype i = 0; i < shown; ++i)
        lines.append(QStringLiteral("  %1: %2").arg(entries[i].where, entries[i].text));
    if (shown < entries.size())
        lines.append(Msg::SummaryMore.arg(entries.size() - shown));
}

} // namespace

QString ImportSummary::text(int maxEntries) const
{
    if (!ok)
        return error + u'\n' + Msg::PhoneBookUnchanged;
    QStringList lines;
    lines.append(Msg::SummaryRead.arg(read));
    lines.append(Msg::SummaryAdded.arg(added));
    lines.append(Msg::SummaryDuplicates.arg(duplicates));
    lines.append(Msg::SummaryConverted.arg(converted));
    // Converted contacts are listed only when characters were lost, and the recorded ones are
    // always listed in full. Any beyond them are counted in one more line.
    if (characters > 0) {
        lines.append(Msg::SummaryCharacters.arg(characters));
        lines.append(Msg::SummaryFirstConverted);
        appendEntries(lines, firstConverted, -1);
        if (converted > firstConverted.size())
            lines.append(Msg::SummaryMore.arg(converted - firstConverted.size()));
    }
    if (cut > 0)
        lines.append(Msg::SummaryCut.arg(cut));
    lines.append(Msg::SummaryRefused.arg(refused.size()));
    appendEntries(lines, refused, maxEntries);
    if (!notes.isEmpty()) {
        lines.append(Msg::SummaryNotes);
        appendEntries(lines, notes, maxEntries);
    }
    if (added == 0)
        lines.append(Msg::PhoneBookUnchanged);
    return lines.join(u'\n');
}
