/*
 * Checks incoming JSON payloads against the current version and id rules, and turns lists of raw
 * call messages into JSON string arrays and back.
 */
#include "office/OfficeJson.h"

#include "office/CallMessage.h"

#include <QJsonDocument>

namespace OfficeJson {

std::optional<QJsonObject> versionTwoObject(const QByteArray &payload, qsizetype maxPayload)
{
    // The size is checked before parsing, so an oversize payload is never parsed.
    if (payload.isEmpty() || payload.size() > maxPayload)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject() || doc.object().value(QStringLiteral("v")).toInt() != CallMessage::Version)
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (!CallMessage::validToken(o.value(QStringLiteral("installation")).toString()))
        return std::nullopt;
    return o;
}

QJsonArray callList(const QList<QByteArray> &calls)
{
    QJsonArray list;
    for (const QByteArray &call : calls)
        list.append(QString::fromUtf8(call));
    return list;
}

bool readCallList(const QJsonArray &list, QList<QByteArray> *calls)
{
    // When false is returned, the entries before the first non-string one are already appended to
    // calls.
    for (const QJsonValue &call : list) {
        if (!call.isString())
            return false;
        calls->append(call.toString().toUtf8());
    }
    return true;
}

} // namespace OfficeJson
