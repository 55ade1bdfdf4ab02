/*
 * Builds the one-line texts for a number's callbacks on the caller card, and the title of a
 * message's notification. ofNumber merges and orders the items, cardLines maps cardLine over them,
 * and cardLine picks its template by the item's state. For a concluded item, outcome supplies the
 * end of the line.
 */
#include "callbacks/CallbackTexts.h"

#include "callbacks/CallbackWindowMessages.h"

#include <QSet>

#include <algorithm>

namespace Msg = CallbackWindowMessages;

namespace {

QString day(const QDateTime &when)
{
    return when.toString(QStringLiteral("dd/MM"));
}

QString clock(const QDateTime &when)
{
    return when.toString(QStringLiteral("HH:mm"));
}

// "Não atendeu" reads "não atendeu" inside a sentence.
QString lowerFirst(const QString &text)
{
    return text.isEmpty() ? text : text.first(1).toLower() + text.sliced(1);
}

QString outcome(const CallbackItem &item)
{
    const QString note = item.resultNote.trimmed();
    // With a note result, or no result, the note alone is the outcome, and it may be empty.
    if (item.result == CallbackItem::Result::Note || item.result == CallbackItem::Result::None)
        return note;
    const QString result = lowerFirst(CallbackItem::resultText(item.result));
    return note.isEmpty() ? result : Msg::CardResultWithNote.arg(result, note);
}

} // namespace

QString CallbackTexts::cardLine(const CallbackItem &item)
{
    QString line;
    switch (item.state) {
    case CallbackItem::State::Pending:
        line = Msg::CardPending.arg(item.askedByName, day(item.askedAt), clock(item.askedAt));
        break;
    case CallbackItem::State::Taken:
        // The date is still the day it was asked, while the time is when it was taken.
        line = Msg::CardTaken.arg(item.takerName, day(item.askedAt), clock(item.takenAt));
        break;
    case CallbackItem::State::Done:
    case CallbackItem::State::Read: {
        // Concluded lines return here, so the called-again suffix never goes on them. The closer's
        // name falls back to the taker's.
        const QString who = item.closedByName.isEmpty() ? item.takerName : item.closedByName;
        return Msg::CardDone.arg(who, day(item.closedAt), outcome(item));
    }
    }
    const QString again = item.calledAgainText();
    return again.isEmpty() ? line : line + Msg::StateSeparator + again;
}

QList<CallbackItem> CallbackTexts::ofNumber(
    const QList<CallbackItem> &published, const QList<CallbackItem> &archived)
{
    QList<CallbackItem> all;
    QSet<QString> seen;
    // Published items are walked first, so an archived item with the same id is skipped and the
    // published copy stays.
    for (const QList<CallbackItem> *list : {&published, &archived}) {
        for (const CallbackItem &item : *list) {
            if (item.kind != CallbackItem::Kind::Callback || seen.contains(item.id))
                continue;
            seen.insert(item.id);
            all.append(item);
        }
    }
    // stable_sort keeps the merge order among items asked at the same moment.
    std::stable_sort(all.begin(), all.end(),
        [](const CallbackItem &a, const CallbackItem &b) { return a.askedAt < b.askedAt; });
    return all;
}

QStringList CallbackTexts::cardLines(const QList<CallbackItem> &items)
{
    QStringList lines;
    for (const CallbackItem &item : items)
        lines << cardLine(item);
    return lines;
}

QString CallbackTexts::messageTitle(const CallbackItem &message)
{
    return Msg::MessageFrom.arg(message.askedByName);
}
