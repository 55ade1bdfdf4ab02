/*
 * Builds the retained MQTT discovery configurations for a home-automation hub as pairs of topic
 * and compact JSON, and publishes nothing itself. Each entity gets the same device block and
 * availability settings from common, so the hub groups the last-caller sensor and the line sensors
 * under one device that goes unavailable with the station's status. messages lists the caller
 * sensor first, then one sensor per line in range; removals lists empty payloads for the lines
 * given.
 */
#include "office/HomeAssistantDiscovery.h"

#include "office/OfficeMessages.h"
#include "office/OfficeTopics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// identifiers holds only objectId, so every entity built from the same topics joins one device;
// availability uses the Online and Offline words that the desk also compares status payloads with.
QJsonObject common(const OfficeTopics &topics, const QString &version)
{
    QJsonObject device;
    device.insert(QStringLiteral("identifiers"), QJsonArray {topics.objectId()});
    device.insert(QStringLiteral("name"), topics.station());
    device.insert(QStringLiteral("manufacturer"), QStringLiteral("DuvCid"));
    device.insert(QStringLiteral("model"), OfficeMessages::DeviceModel);
    device.insert(QStringLiteral("sw_version"), version);

    QJsonObject o;
    o.insert(QStringLiteral("availability_topic"), topics.status());
    o.insert(QStringLiteral("payload_available"), OfficeTopics::Online);
    o.insert(QStringLiteral("payload_not_available"), OfficeTopics::Offline);
    o.insert(QStringLiteral("device"), device);
    return o;
}

// FirstLine to LastLine inclusive; any other number yields neither an entity nor a removal.
bool monitored(int line)
{
    return line >= OfficeTopics::FirstLine && line <= OfficeTopics::LastLine;
}

} // namespace

QList<HomeAssistantDiscovery::Message> HomeAssistantDiscovery::messages(
    const OfficeTopics &topics, const QList<int> &lines, const QString &version)
{
    QList<Message> out;

    QJsonObject caller = common(topics, version);
    caller.insert(QStringLiteral("name"), OfficeMessages::LastCallerName);
    // unique_id is objectId plus a fixed suffix, so it stays the same across runs and the hub
    // updates the entity instead of adding another.
    caller.insert(QStringLiteral("unique_id"), topics.objectId() + QStringLiteral("_last_caller"));
    caller.insert(QStringLiteral("state_topic"), topics.lastCall());
    // The name when the phone book had one, the formatted number otherwise.
    caller.insert(QStringLiteral("value_template"),
        QStringLiteral("{{ value_json.name if value_json.name else value_json.number_formatted }}"));
    // The state topic also feeds the attributes, so every field of the last call's JSON appears as
    // an attribute.
    caller.insert(QStringLiteral("json_attributes_topic"), topics.lastCall());
    caller.insert(QStringLiteral("icon"), QStringLiteral("mdi:phone-incoming"));
    out.append({topics.lastCallerDiscovery(), QJsonDocument(caller).toJson(QJsonDocument::Compact)});

    for (const int line : lines) {
        if (!monitored(line))
            continue;
        QJsonObject sensor = common(topics, version);
        sensor.insert(QStringLiteral("name"), OfficeMessages::LineName.arg(line));
        sensor.insert(QStringLiteral("unique_id"),
            topics.objectId() + QStringLiteral("_line_") + QString::number(line));
        sensor.insert(QStringLiteral("state_topic"), topics.line(line));
        // These are the Busy and Free words LineState writes, so the retained line payload drives
        // the sensor directly.
        sensor.insert(QStringLiteral("payload_on"), OfficeTopics::Busy);
        sensor.insert(QStringLiteral("payload_off"), OfficeTopics::Free);
        sensor.insert(QStringLiteral("device_class"), QStringLiteral("occupancy"));
        out.append({topics.lineDiscovery(line), QJsonDocument(sensor).toJson(QJsonDocument::Compact)});
    }
    return out;
}

QList<HomeAssistantDiscovery::Message> HomeAssistantDiscovery::removals(
    const OfficeTopics &topics, const QList<int> &lines)
{
    QList<Message> out;
    for (const int line : lines) {
        if (monitored(line))
            out.append({topics.lineDiscovery(line), QByteArray()});
    }
    return out;
}
