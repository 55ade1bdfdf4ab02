#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <optional>

// What the station's answers and the desks' requests share on the wire.
namespace OfficeJson {

// The payload as a JSON object of the current version with a valid installation id; nothing
// when it is empty, too large, not such an object or of another version.
std::optional<QJsonObject> versionTwoObject(const QByteArray &payload, qsizetype maxPayload);
// Call messages as published, each a string of the array.
QJsonArray callList(const QList<QByteArray> &calls);
// The calls of such an array; false when one of them is not a string.
bool readCallList(const QJsonArray &list, QList<QByteArray> *calls);

} // namespace OfficeJson
