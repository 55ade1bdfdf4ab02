/*
 * Turns a StationIdentity into one line of compact JSON and back. encode always writes the current
 * CallMessage::Version, and decode accepts a payload only when its size, its JSON shape, its
 * version and its names all pass; in every other case it returns nothing rather than a partial
 * identity.
 */
#include "office/StationIdentity.h"

#include "office/CallMessage.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray StationIdentity::encode() const
{
    QJsonObject o;
    o.insert(QStringLiteral("v"), CallMessage::Version);
    o.insert(QStringLiteral("station"), station);
    o.insert(QStringLiteral("installation"), installation);
    o.insert(QStringLiteral("series"), series);
    // Converting to its own offset makes the ISO text carry the numeric offset, as in "-03:00",
    // instead of depending on the local time zone.
    o.insert(
        QStringLiteral("since"), since.toOffsetFromUtc(since.offsetFromUtc()).toString(Qt::ISODateWithMs));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<StationIdentity> StationIdentity::decode(const QByteArray &payload)
{
    if (payload.isEmpty() || payload.size() > MaxPayload)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    StationIdentity id;
    id.station = o.value(QStringLiteral("station")).toString();
    id.installation = o.value(QStringLiteral("installation")).toString();
    id.series = o.value(QStringLiteral("series")).toString();
    // A missing or malformed "since" gives an invalid QDateTime, and the check below does not
    // reject it.
    id.since = QDateTime::fromString(o.value(QStringLiteral("since")).toString(), Qt::ISODateWithMs);
    // A missing "v" reads as 0 through toInt(). The station name must have 1 to 256 characters,
    // and installation and series must both pass CallMessage::validToken.
    if (o.value(QStringLiteral("v")).toInt() != CallMessage::Version || id.station.isEmpty()
        || id.station.size() > 256 || !CallMessage::validToken(id.installation)
        || !CallMessage::validToken(id.series))
        return std::nullopt;
    return id;
}
