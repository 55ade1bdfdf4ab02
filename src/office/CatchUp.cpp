/*
 * Encodes and checks the catch-up exchange: a desk's request saying, per series, up to which
 * sequence it holds every call, and the station's batches of call messages. Both decoders start
 * from OfficeJson::versionTwoObject with their own size limit. They return nothing at the first
 * check that fails.
 */
#include "office/CatchUp.h"

#include "office/CallMessage.h"
#include "office/OfficeJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

QByteArray CatchUpRequest::encode() const
{
    QJsonObject series;
    for (auto it = have.cbegin(); it != have.cend(); ++it)
        series.insert(it.key(), qint64(it.value()));
    QJsonObject o;
    o.insert(QStringLiteral("v"), CallMessage::Version);
    o.insert(QStringLiteral("installation"), installation);
    o.insert(QStringLiteral("have"), series);
    // last is written only when positive, so a request without it asks for every call not covered.
    if (last > 0)
        o.insert(QStringLiteral("last"), last);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CatchUpRequest> CatchUpRequest::decode(const QByteArray &payload)
{
    const auto o = OfficeJson::versionTwoObject(payload, MaxPayload);
    if (!o)
        return std::nullopt;
    const QJsonValue have = o->value(QStringLiteral("have"));
    // have must be an object, possibly empty, of at most MaxSeries entries.
    if (!have.isObject() || have.toObject().size() > MaxSeries)
        return std::nullopt;
    CatchUpRequest request;
    request.installation = o->value(QStringLiteral("installation")).toString();
    if (o->contains(QStringLiteral("last"))) {
        const QJsonValue last = o->value(QStringLiteral("last"));
        const double d = last.toDouble(-1);
        if (!last.isDouble() || std::trunc(d) != d || d < 1 || d > MaxLast)
            return std::nullopt;
        request.last = int(d);
    }
    const QJsonObject series = have.toObject();
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        const double d = it.value().toDouble(-1);
        // Each key must be a series token and each value a whole number from 0 to 2^53, with 0
        // accepted. One bad entry refuses the whole request.
        if (!CallMessage::validToken(it.key()) || !it.value().isDouble() || d < 0 || std::trunc(d) != d
            || d > 9007199254740992.0)
            return std::nullopt;
        request.have.insert(it.key(), quint64(d));
    }
    return request;
}

QByteArray CatchUpAnswer::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), CallMessage::Version);
    o.insert(QStringLiteral("installation"), installation);
    o.insert(QStringLiteral("calls"), OfficeJson::callList(calls));
    o.insert(QStringLiteral("last"), last);
    o.insert(QStringLiteral("more"), more);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<CatchUpAnswer> CatchUpAnswer::decode(const QByteArray &payload)
{
    const auto o = OfficeJson::versionTwoObject(payload, MaxPayload);
    if (!o)
        return std::nullopt;
    const QJsonValue calls = o->value(QStringLiteral("calls"));
    // Here "last" is a flag, unlike the request's count, and both flags must be present as
    // booleans.
    if (!calls.isArray() || !o->value(QStringLiteral("last")).isBool()
        || !o->value(QStringLiteral("more")).isBool())
        return std::nullopt;
    CatchUpAnswer answer;
    answer.installation = o->value(QStringLiteral("installation")).toString();
    answer.last = o->value(QStringLiteral("last")).toBool();
    answer.more = o->value(QStringLiteral("more")).toBool();
    // Each call is checked as a live one would be, by the desk.
    if (!OfficeJson::readCallList(calls.toArray(), &answer.calls))
        return std::nullopt;
    return answer;
}
