/*
 * Turns a desk's callback request into compact JSON and checks what arrives. encode writes the
 * common keys and then only the ones the operation uses. decode checks size, JSON shape and
 * version, finds the operation in OpNames, and then reads each key through a Reader. The Reader
 * keeps the first failure as the refusal reason and lets later reads go on, so the reason reported
 * is the first one in reading order. A mark's call object gets its own Reader, and its error is
 * handed to the outer one.
 */
#include "callbacks/CallbackRequest.h"

#include "callbacks/CallbackMessages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// Links each operation to its wire name; both opName and decode search this table.
struct OpName {
    CallbackRequest::Op op;
    const char *name;
};
constexpr OpName OpNames[] = {{CallbackRequest::Op::Mark, "mark"}, {CallbackRequest::Op::Take, "take"},
    {CallbackRequest::Op::Done, "done"}, {CallbackRequest::Op::GiveBack, "give_back"},
    {CallbackRequest::Op::Message, "message"}, {CallbackRequest::Op::Read, "read"}};

// Characters as people count them: a letter outside the basic plane is one, not two.
qsizetype characters(const QString &text)
{
    // Counts UTF-16 units minus low surrogates: one ASCII letter plus one letter outside the basic
    // plane is three units but counts as 2.
    return std::count_if(text.begin(), text.end(), [](QChar c) { return !c.isLowSurrogate(); });
}

// Reads the keys of one object; the first failure is kept as the reason.
class Reader
{
public:
    explicit Reader(const QJsonObject &object)
        : m_object(object)
    {
    }

    // Stays empty while every read succeeds; once set, later failures leave it unchanged.
    QString error;
    // True only when the note limit was the first failure, so the reason sent back is NoteTooLong.
    bool noteTooLong = false;

    // A key that may be left out reads as "".
    QString text(const QString &key, qsizetype maxCharacters, bool required = true, bool allowEmpty = true)
    {
        // A missing optional key is not a failure and gives an empty string.
        const auto it = m_object.constFind(key);
        if (it == m_object.constEnd()) {
            if (required)
                fail(CallbackMessages::MissingKey.arg(key));
            return {};
        }
        if (!it->isString()) {
            fail(CallbackMessages::WrongType.arg(key));
            return {};
        }
        const QString out = it->toString();
        // At most one check fails per key, in this order: empty, too long, control character. The
        // value is returned even when it failed, so callers must look at error rather than at the
        // result.
        if (!allowEmpty && out.isEmpty())
            fail(CallbackMessages::BadValue.arg(key));
        else if (characters(out) > maxCharacters)
            fail(CallbackMessages::TooLong.arg(key).arg(maxCharacters));
        // A line end or a tab would break the list's lines and the windows' one-line cells.
        else if (std::any_of(
                     out.begin(), out.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            fail(CallbackMessages::ControlCharacter.arg(key));
        return out;
    }

    QString note(const QString &key, bool required)
    {
        // The length is checked here first so that an overlong note gets its own message instead
        // of TooLong. A note within the limit still goes through text for the type and
        // control-character checks.
        const auto it = m_object.constFind(key);
        if (it != m_object.constEnd() && it->isString()
            && characters(it->toString()) > CallbackRequest::MaxNote) {
            noteTooLong = error.isEmpty();
            fail(CallbackMessages::NoteTooLong);
            return {};
        }
        return text(key, CallbackRequest::MaxNote, required);
    }

    bool fail(const QString &reason)
    {
        if (error.isEmpty())
            error = reason;
        return false;
    }

private:
    const QJsonObject &m_object;
};

} // namespace

// Linear lookup in OpNames; an op missing from the table gives an empty name.
QString CallbackRequest::opName(Op op)
{
    for (const OpName &n : OpNames)
        if (n.op == op)
            return QLatin1String(n.name);
    return {};
}

QByteArray CallbackRequest::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), Version);
    o.insert(QStringLiteral("op"), opName(op));
    o.insert(QStringLiteral("desk"), desk);
    o.insert(QStringLiteral("desk_name"), deskName);
    // The request id is left out when empty, because decode reads it as optional.
    if (!requestId.isEmpty())
        o.insert(QStringLiteral("request"), requestId);
    switch (op) {
    case Op::Mark: {
        QJsonObject c;
        c.insert(QStringLiteral("station"), call.station);
        c.insert(QStringLiteral("event_id"), call.eventId);
        c.insert(QStringLiteral("number"), call.number);
        c.insert(QStringLiteral("name"), call.name);
        c.insert(QStringLiteral("time"), CallbackItem::timeText(call.time));
        o.insert(QStringLiteral("call"), c);
        o.insert(QStringLiteral("note"), note);
        break;
    }
    case Op::Done:
        o.insert(QStringLiteral("item"), item);
        o.insert(QStringLiteral("result"), CallbackItem::resultName(result));
        o.insert(QStringLiteral("note"), note);
        break;
    case Op::Take:
    case Op::GiveBack:
    case Op::Read:
        o.insert(QStringLiteral("item"), item);
        break;
    case Op::Message:
        o.insert(QStringLiteral("to"), to);
        o.insert(QStringLiteral("to_name"), toName);
        o.insert(QStringLiteral("text"), note);
        break;
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

CallbackRequestDecode CallbackRequestDecode::decode(const QByteArray &payload)
{
    CallbackRequestDecode out;
    // Each refusal returns a copy of out with ok still false.
    auto refuse = [&out](const QString &reason) {
        out.error = reason;
        return out;
    };
    // The size limit is checked on the raw bytes before parsing: 8193 bytes is refused at once.
    if (payload.size() > CallbackRequest::MaxPayload)
        return refuse(CallbackMessages::TooLarge);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return refuse(CallbackMessages::NotJson);
    if (!doc.isObject())
        return refuse(CallbackMessages::NotObject);
    const QJsonObject o = doc.object();
    const QJsonValue v = o.value(QStringLiteral("v"));
    if (v.isUndefined())
        return refuse(CallbackMessages::MissingKey.arg(QStringLiteral("v")));
    // The version must be a JSON number equal to 1, so a string "1" or 1.5 is refused.
    if (!v.isDouble() || v.toDouble() != CallbackRequest::Version)
        return refuse(CallbackMessages::UnknownVersion);

    Reader in(o);
    CallbackRequest &r = out.request;
    // A failure in op is returned at once, because the other keys to read depend on a known op.
    const QString op = in.text(QStringLiteral("op"), CallbackRequest::MaxText);
    if (!in.error.isEmpty())
        return refuse(in.error);
    const auto known = std::find_if(std::begin(OpNames), std::end(OpNames),
        [&op](const OpName &n) { return op == QLatin1String(n.name); });
    if (known == std::end(OpNames))
        return refuse(CallbackMessages::UnknownOperation);
    r.op = known->op;
    // desk and desk_name must not be empty. A failure here is not returned yet, so the switch
    // below still runs and the earlier failure stays the one reported.
    r.desk = in.text(QStringLiteral("desk"), CallbackRequest::MaxText, true, false);
    r.deskName = in.text(QStringLiteral("desk_name"), CallbackRequest::MaxName, true, false);
    r.requestId = in.text(QStringLiteral("request"), CallbackRequest::MaxText, false);

    switch (r.op) {
    case CallbackRequest::Op::Mark: {
        const QJsonValue call = o.value(QStringLiteral("call"));
        // If an earlier key already failed, that reason is sent instead of the one about call.
        if (call.isUndefined())
            return refuse(
                in.error.isEmpty() ? CallbackMessages::MissingKey.arg(QStringLiteral("call")) : in.error);
        if (!call.isObject())
            return refuse(
                in.error.isEmpty() ? CallbackMessages::WrongType.arg(QStringLiteral("call")) : in.error);
        const QJsonObject c = call.toObject();
        Reader callIn(c);
        r.call.station = callIn.text(QStringLiteral("station"), CallbackRequest::MaxText, true, false);
        r.call.eventId = callIn.text(QStringLiteral("event_id"), CallbackRequest::MaxText, true, false);
        r.call.number = callIn.text(QStringLiteral("number"), CallbackRequest::MaxText);
        r.call.name = callIn.text(QStringLiteral("name"), CallbackRequest::MaxText);
        const QString time = callIn.text(QStringLiteral("time"), CallbackRequest::MaxText, true, false);
        // parseTime runs even when reading time failed; BadValue for time is recorded only when
        // nothing in the call failed before it.
        const auto when = CallbackItem::parseTime(time);
        if (callIn.error.isEmpty() && !when)
            callIn.fail(CallbackMessages::BadValue.arg(QStringLiteral("time")));
        r.call.time = when.value_or(QDateTime());
        // in.fail keeps any earlier failure among desk, desk_name or request ahead of the call's
        // error.
        if (!callIn.error.isEmpty())
            in.fail(callIn.error);
        r.note = in.note(QStringLiteral("note"), false);
        break;
    }
    case CallbackRequest::Op::Done: {
        r.item = in.text(QStringLiteral("item"), CallbackRequest::MaxText, true, false);
        const QString result = in.text(QStringLiteral("result"), CallbackRequest::MaxText, true, false);
        r.note = in.note(QStringLiteral("note"), false);
        const auto parsed = CallbackItem::resultFromName(result);
        // Result None is refused just like an unknown name, so an accepted done always has a real
        // result.
        if (in.error.isEmpty() && (!parsed || *parsed == CallbackItem::Result::None))
            in.fail(CallbackMessages::BadValue.arg(QStringLiteral("result")));
        r.result = parsed.value_or(CallbackItem::Result::None);
        // A note as the result says nothing without its text.
        if (in.error.isEmpty() && r.result == CallbackItem::Result::Note && r.note.trimmed().isEmpty())
            in.fail(CallbackMessages::BadValue.arg(QStringLiteral("note")));
        break;
    }
    case CallbackRequest::Op::Take:
    case CallbackRequest::Op::GiveBack:
    case CallbackRequest::Op::Read:
        r.item = in.text(QStringLiteral("item"), CallbackRequest::MaxText, true, false);
        break;
    case CallbackRequest::Op::Message:
        // A missing to or to_name is allowed and reads as empty.
        r.to = in.text(QStringLiteral("to"), CallbackRequest::MaxText, false);
        r.toName = in.text(QStringLiteral("to_name"), CallbackRequest::MaxName, false);
        r.note = in.note(QStringLiteral("text"), true);
        // A message made only of spaces is refused like an empty one.
        if (in.error.isEmpty() && r.note.trimmed().isEmpty())
            in.fail(CallbackMessages::EmptyMessage);
        break;
    }
    // noteTooLong is copied only when refusing, so an accepted request never carries it.
    if (!in.error.isEmpty()) {
        out.noteTooLong = in.noteTooLong;
        return refuse(in.error);
    }
    out.ok = true;
    return out;
}
