/*
 * Encodes and checks the two payloads of a caller question: a desk's request naming a number, and
 * the station's answer with that contact's name, notes, recent calls and callbacks. Both decoders
 * start from OfficeJson::versionTwoObject with their own size limit. They return nothing at the
 * first check that fails rather than a partial result.
 */
#include "office/CallerDetails.h"

#include "office/CallMessage.h"
#include "office/OfficeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Accepts 1 to MaxNumber characters of printable ASCII, space included, without '"' or '\\'. "(11)
// 3333-4444" passes, while "" and a number holding a line end do not. Request and answer use the
// same test.
bool validNumber(const QJsonValue &value)
{
    if (!value.isString())
        return false;
    const QString number = value.toString();
    if (number.isEmpty() || number.size() > CallerDetailsRequest::MaxNumber)
        return false;
    return std::all_of(number.cbegin(), number.cend(),
        [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f && c != u'"' && c != u'\\'; });
}

} // namespace

QByteArray CallerDetailsRequest::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), CallMessage::Version);
    o.insert(QStringLiteral("installation"), installation);
    o.insert(QStringLiteral("number"), number);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CallerDetailsRequest> CallerDetailsRequest::decode(const QByteArray &payload)
{
    const auto o = OfficeJson::versionTwoObject(payload, MaxPayload);
    // Only the number is checked; a missing or non-string installation reads as "" through
    // toString.
    if (!o || !validNumber(o->value(QStringLiteral("number"))))
        return std::nullopt;
    return CallerDetailsRequest {
        o->value(QStringLiteral("installation")).toString(), o->value(QStringLiteral("number")).toString()};
}

QByteArray CallerDetailsAnswer::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), CallMessage::Version);
    o.insert(QStringLiteral("installation"), installation);
    o.insert(QStringLiteral("number"), number);
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("notes"), notes);
    o.insert(QStringLiteral("calls"), OfficeJson::callList(calls));
    QJsonArray items;
    // Each item is encoded on its own and parsed back into an object, so callbacks travel as
    // nested objects while calls stay in the form callList gives them.
    for (const CallbackItem &item : callbacks)
        items.append(QJsonDocument::fromJson(item.encode()).object());
    o.insert(QStringLiteral("callbacks"), items);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CallerDetailsAnswer> CallerDetailsAnswer::decode(const QByteArray &payload)
{
    const auto o = OfficeJson::versionTwoObject(payload, MaxPayload);
    if (!o || !validNumber(o->value(QStringLiteral("number"))) || !o->value(QStringLiteral("name")).isString()
        || !o->value(QStringLiteral("notes")).isString() || !o->value(QStringLiteral("calls")).isArray())
        return std::nullopt;
    CallerDetailsAnswer answer;
    answer.installation = o->value(QStringLiteral("installation")).toString();
    answer.number = o->value(QStringLiteral("number")).toString();
    answer.name = o->value(QStringLiteral("name")).toString();
    answer.notes = o->value(QStringLiteral("notes")).toString();
    const QJsonArray calls = o->value(QStringLiteral("calls")).toArray();
    // The count is bounded before readCallList runs over the items.
    if (calls.size() > MaxCalls)
        return std::nullopt;
    if (!OfficeJson::readCallList(calls, &answer.calls))
        return std::nullopt;
    const QJsonValue items = o->value(QStringLiteral("callbacks"));
    // An answer without "callbacks" is accepted with none. If the key is present, it must be an
    // array of at most MaxCallbacks objects.
    if (!items.isUndefined()) {
        if (!items.isArray() || items.toArray().size() > MaxCallbacks)
            return std::nullopt;
        for (const QJsonValue &value : items.toArray()) {
            // Each object is serialized again so that CallbackItem::decode applies its own checks.
            // One item that fails, or that is of any kind but Callback, refuses the whole answer.
            const auto item = value.isObject()
                ? CallbackItem::decode(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact))
                : std::nullopt;
            if (!item || item->kind != CallbackItem::Kind::Callback)
                return std::nullopt;
            answer.callbacks.append(*item);
        }
    }
    return answer;
}
