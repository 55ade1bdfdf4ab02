/*
 * Turns a callback-list item into its one-line JSON form and back, and supplies the names and
 * display texts of its states and results. encode writes every key on each call, times through
 * timeText and enum values through stateName and resultName. decode reads the same keys back and
 * returns nothing unless the version, the type of every key, the id shape, the names and the times
 * all pass. The FromName functions search the same switches the writers use, so both directions
 * share one table of names.
 */
#include "callbacks/CallbackItem.h"

#include "callbacks/CallbackMessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString KindCallback = QStringLiteral("callback");
const QString KindMessage = QStringLiteral("message");

// Only lower-case a to f count as letters, so an id's book part has a single spelling.
bool lowerHex(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'f');
}

} // namespace

bool CallbackItem::validId(const QString &id)
{
    // indexOf finds the first dash, so a dash inside the first eight characters fails here. A size
    // of 10 to 21 leaves 1 to 12 serial digits after the dash at index 8; "1f2e3d4c-7" is the
    // shortest id, at 10.
    const qsizetype dash = id.indexOf(u'-');
    if (dash != 8 || id.size() < 10 || id.size() > 21)
        return false;
    const QStringView book = QStringView(id).first(8);
    const QStringView serial = QStringView(id).sliced(9);
    // A leading zero is refused, so "1f2e3d4c-07" is not a second spelling of serial 7.
    return std::all_of(book.begin(), book.end(), lowerHex)
        && std::all_of(serial.begin(), serial.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
        && serial.front() != u'0';
}

quint64 CallbackItem::serialOf(const QString &id, const QString &book)
{
    // An id of another book gives 0, the same as a malformed id. A real serial is never 0 because
    // validId refuses a leading zero.
    if (!validId(id) || !id.startsWith(book + u'-'))
        return 0;
    // At most 12 digits, so the value always fits in quint64.
    return QStringView(id).sliced(9).toULongLong();
}

// Only ASCII digits are kept: "(11) 3333-4444" becomes "1133334444".
QString CallbackItem::numberDigits(const QString &number)
{
    QString out;
    for (const QChar c : number)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString CallbackItem::timeText(const QDateTime &when)
{
    if (!when.isValid())
        return {};
    // A copy pinned to its own current offset makes toString print that offset, for example
    // "-03:00", so the text names one moment wherever it is read.
    QDateTime at = when;
    if (at.timeSpec() != Qt::OffsetFromUTC)
        at = at.toOffsetFromUtc(at.offsetFromUtc());
    return at.toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> CallbackItem::parseTime(const QString &text)
{
    // An empty text is a valid null moment, a time not reached yet. nullopt is kept for text that
    // fails.
    if (text.isEmpty())
        return QDateTime();
    // 'T' at index 10 requires a "YYYY-MM-DD" date part in front of it.
    const qsizetype t = text.indexOf(u'T');
    if (t != 10)
        return std::nullopt;
    // Without an offset the moment would be read in the reader's own zone.
    const QStringView clock = QStringView(text).sliced(t + 1);
    // Only the part after 'T' is searched, because the dashes of the date would otherwise pass the
    // '-' test.
    if (!clock.endsWith(u'Z') && !clock.contains(u'+') && !clock.contains(u'-'))
        return std::nullopt;
    const QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The year range keeps four digits, so timeText writes the same shape back.
    if (!when.isValid() || when.date().year() < 1000 || when.date().year() > 9999)
        return std::nullopt;
    return when;
}

QString CallbackItem::stateName(State state)
{
    switch (state) {
    case State::Pending:
        return QStringLiteral("pending");
    case State::Taken:
        return QStringLiteral("taken");
    case State::Done:
        return QStringLiteral("done");
    case State::Read:
        return QStringLiteral("read");
    }
    // Reached only for a value outside the enum.
    return {};
}

std::optional<CallbackItem::State> CallbackItem::stateFromName(const QString &name)
{
    for (State s : {State::Pending, State::Taken, State::Done, State::Read})
        if (stateName(s) == name)
            return s;
    return std::nullopt;
}

QString CallbackItem::resultName(Result result)
{
    switch (result) {
    case Result::None:
        return {};
    case Result::Spoke:
        return QStringLiteral("spoke");
    case Result::NoAnswer:
        return QStringLiteral("no_answer");
    case Result::WrongNumber:
        return QStringLiteral("wrong_number");
    case Result::Note:
        return QStringLiteral("note");
    }
    return {};
}

std::optional<CallbackItem::Result> CallbackItem::resultFromName(const QString &name)
{
    // None maps to "", so an empty "result" decodes to None and an unknown name fails.
    for (Result r : {Result::None, Result::Spoke, Result::NoAnswer, Result::WrongNumber, Result::Note})
        if (resultName(r) == name)
            return r;
    return std::nullopt;
}

QString CallbackItem::resultText(Result result)
{
    switch (result) {
    case Result::None:
        return {};
    case Result::Spoke:
        return CallbackMessages::ResultSpoke;
    case Result::NoAnswer:
        return CallbackMessages::ResultNoAnswer;
    case Result::WrongNumber:
        return CallbackMessages::ResultWrongNumber;
    case Result::Note:
        return CallbackMessages::ResultNote;
    }
    return {};
}

QString CallbackItem::stateText() const
{
    switch (state) {
    case State::Pending:
        return CallbackMessages::Pending;
    case State::Taken:
        // The station's wall time, as the list shows the call's own time.
        return CallbackMessages::TakenBy.arg(takerName, takenAt.toString(QStringLiteral("HH:mm")));
    case State::Done:
        return CallbackMessages::Done;
    case State::Read:
        return CallbackMessages::Read;
    }
    return {};
}

QString CallbackItem::calledAgainText() const
{
    if (calledAgain.isEmpty())
        return {};
    // calledAgain is kept oldest first, so the last entry is the most recent call.
    return CallbackMessages::CalledAgain.arg(calledAgain.constLast().toString(QStringLiteral("HH:mm")));
}

QByteArray CallbackItem::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), Version);
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("kind"), kind == Kind::Callback ? KindCallback : KindMessage);
    o.insert(QStringLiteral("state"), stateName(state));
    if (kind == Kind::Callback) {
        QJsonObject c;
        c.insert(QStringLiteral("station"), call.station);
        c.insert(QStringLiteral("event_id"), call.eventId);
        c.insert(QStringLiteral("number"), call.number);
        c.insert(QStringLiteral("name"), call.name);
        c.insert(QStringLiteral("time"), timeText(call.time));
        o.insert(QStringLiteral("call"), c);
    } else {
        // decode requires null here for a message, not a missing key.
        o.insert(QStringLiteral("call"), QJsonValue::Null);
    }
    o.insert(QStringLiteral("asked_by"), askedBy);
    o.insert(QStringLiteral("asked_by_name"), askedByName);
    o.insert(QStringLiteral("asked_at"), timeText(askedAt));
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("to"), to);
    o.insert(QStringLiteral("to_name"), toName);
    o.insert(QStringLiteral("taker"), taker);
    o.insert(QStringLiteral("taker_name"), takerName);
    o.insert(QStringLiteral("taken_at"), timeText(takenAt));
    o.insert(QStringLiteral("result"), resultName(result));
    o.insert(QStringLiteral("result_note"), resultNote);
    o.insert(QStringLiteral("closed_by"), closedBy);
    o.insert(QStringLiteral("closed_by_name"), closedByName);
    o.insert(QStringLiteral("closed_at"), timeText(closedAt));
    QJsonArray again;
    for (const QDateTime &when : calledAgain)
        again.append(timeText(when));
    o.insert(QStringLiteral("called_again"), again);
    // Compact JSON escapes any newline inside a string, so the item stays on one line. That line
    // is what callbacks.txt stores and what is published.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CallbackItem> CallbackItem::decode(const QByteArray &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // ok only accumulates failures, and every lambda keeps reading after one. The result is
    // checked once, near the end.
    bool ok = o.value(QStringLiteral("v")).toInt() == Version;
    // A missing key or one of another type reads as "" and sets ok to false.
    auto text = [&o, &ok](const char *key) {
        const QJsonValue v = o.value(QLatin1String(key));
        ok = ok && v.isString();
        return v.toString();
    };
    // An empty time is accepted as a null moment. Text that cannot be parsed sets ok to false.
    auto time = [&ok](const QString &t) {
        const auto when = parseTime(t);
        ok = ok && when.has_value();
        return when.value_or(QDateTime());
    };

    CallbackItem item;
    item.id = text("id");
    const QString kind = text("kind");
    const auto state = stateFromName(text("state"));
    const auto result = resultFromName(text("result"));
    // Checked before *state and *result are dereferenced, since either may be nullopt.
    ok = ok && validId(item.id) && (kind == KindCallback || kind == KindMessage) && state && result;
    if (!ok)
        return std::nullopt;
    item.kind = kind == KindCallback ? Kind::Callback : Kind::Message;
    item.state = *state;
    item.result = *result;
    const QJsonValue call = o.value(QStringLiteral("call"));
    if (item.kind == Kind::Callback) {
        const QJsonObject c = call.toObject();
        // If "call" is not an object, c is empty and every field fails here as well.
        auto field = [&c, &ok](const char *key) {
            const QJsonValue v = c.value(QLatin1String(key));
            ok = ok && v.isString();
            return v.toString();
        };
        ok = ok && call.isObject();
        item.call.station = field("station");
        item.call.eventId = field("event_id");
        item.call.number = field("number");
        item.call.name = field("name");
        item.call.time = time(field("time"));
    } else {
        ok = ok && call.isNull();
    }
    item.askedBy = text("asked_by");
    item.askedByName = text("asked_by_name");
    item.askedAt = time(text("asked_at"));
    item.note = text("note");
    item.to = text("to");
    item.toName = text("to_name");
    item.taker = text("taker");
    item.takerName = text("taker_name");
    item.takenAt = time(text("taken_at"));
    item.resultNote = text("result_note");
    item.closedBy = text("closed_by");
    item.closedByName = text("closed_by_name");
    item.closedAt = time(text("closed_at"));
    const QJsonValue again = o.value(QStringLiteral("called_again"));
    ok = ok && again.isArray();
    for (const QJsonValue &when : again.toArray()) {
        // Unlike the other times, an empty entry is refused: each called-again moment must be a
        // real one.
        ok = ok && when.isString() && !when.toString().isEmpty();
        item.calledAgain.append(time(when.toString()));
    }
    // Every item needs askedAt. A Done or Read item also needs closedAt, while an open item may
    // leave it "".
    if (!ok || !item.askedAt.isValid() || (!item.open() && !item.closedAt.isValid()))
        return std::nullopt;
    return item;
}
