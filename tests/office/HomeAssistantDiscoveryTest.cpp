/*
 * Tests the discovery messages that announce a station's caller sensor and its line sensors to the
 * hub over MQTT. messages takes the station's topics, a list of lines and a version string, and
 * returns topic and payload pairs: the caller sensor first, then one pair per valid line. removals
 * returns empty payloads that withdraw lines. Each payload is checked against tables of the hub's
 * documented keys and their JSON types, and must point its state and availability at the station's
 * own topics.
 */
#include "office/HomeAssistantDiscovery.h"

#include "office/OfficeTopics.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The configuration keys the hub documents for its MQTT sensor and binary sensor, with the JSON
// type each takes. A key outside these tables is one the hub would reject or ignore.
const QHash<QString, QJsonValue::Type> CommonKeys = {
    {"availability_topic", QJsonValue::String},
    {"payload_available", QJsonValue::String},
    {"payload_not_available", QJsonValue::String},
    {"device", QJsonValue::Object},
    {"device_class", QJsonValue::String},
    {"enabled_by_default", QJsonValue::Bool},
    {"entity_category", QJsonValue::String},
    {"expire_after", QJsonValue::Double},
    {"force_update", QJsonValue::Bool},
    {"icon", QJsonValue::String},
    {"json_attributes_template", QJsonValue::String},
    {"json_attributes_topic", QJsonValue::String},
    {"name", QJsonValue::String},
    {"object_id", QJsonValue::String},
    {"qos", QJsonValue::Double},
    {"state_topic", QJsonValue::String},
    {"unique_id", QJsonValue::String},
    {"value_template", QJsonValue::String},
};
// Keys that only the plain sensor accepts; the helper consults them after the common table.
const QHash<QString, QJsonValue::Type> SensorOnlyKeys = {
    {"state_class", QJsonValue::String},
    {"unit_of_measurement", QJsonValue::String},
};
const QHash<QString, QJsonValue::Type> BinarySensorOnlyKeys = {
    {"payload_on", QJsonValue::String},
    {"payload_off", QJsonValue::String},
    {"off_delay", QJsonValue::Double},
};
const QHash<QString, QJsonValue::Type> DeviceKeys = {
    {"identifiers", QJsonValue::Array},
    {"name", QJsonValue::String},
    {"manufacturer", QJsonValue::String},
    {"model", QJsonValue::String},
    {"sw_version", QJsonValue::String},
    {"hw_version", QJsonValue::String},
    {"configuration_url", QJsonValue::String},
    {"suggested_area", QJsonValue::String},
};
// The binary sensor's documented device classes that fit a line in use.
const QStringList LineClasses = {"occupancy", "running", "sound"};

// Checks each top-level key in the common table, then in the component's table. A key found in
// neither gets QHash's default type, Null, and is reported as undocumented. The device object is
// checked the same way and must list at least one identifier. Four keys the sensor needs in order
// to work must be present.
void expectDocumentedKeys(const QJsonObject &o, const QHash<QString, QJsonValue::Type> &only)
{
    for (auto it = o.begin(); it != o.end(); ++it) {
        const auto type = CommonKeys.contains(it.key()) ? CommonKeys.value(it.key()) : only.value(it.key());
        EXPECT_TRUE(CommonKeys.contains(it.key()) || only.contains(it.key()))
            << "undocumented key " << it.key().toStdString();
        EXPECT_EQ(it.value().type(), type) << it.key().toStdString();
    }
    const QJsonObject device = o.value("device").toObject();
    for (auto it = device.begin(); it != device.end(); ++it) {
        // An ASSERT here leaves only this helper, not the test.
        ASSERT_TRUE(DeviceKeys.contains(it.key())) << "undocumented device key " << it.key().toStdString();
        EXPECT_EQ(it.value().type(), DeviceKeys.value(it.key())) << it.key().toStdString();
    }
    EXPECT_FALSE(device.value("identifiers").toArray().isEmpty());
    for (const char *required : {"state_topic", "unique_id", "name", "availability_topic"})
        EXPECT_TRUE(o.contains(required)) << required;
}

TEST(HomeAssistantDiscovery, MessagesUseOnlyDocumentedKeysAndPointAtTheStationsTopics)
{
    // The station name has a space and an accented letter, and the topic ids built for it must
    // still match the pattern below.
    const OfficeTopics topics(QString(), QStringLiteral("Recepção 1"));
    const auto messages = HomeAssistantDiscovery::messages(topics, {1, 2, 99}, QStringLiteral("0.1.0"));
    ASSERT_EQ(messages.size(), 3); // the caller sensor and lines 1 and 2; 99 is no line

    // <discovery prefix>/<component>/<node id>/<object id>/config, ids of [a-zA-Z0-9_-] only.
    const QRegularExpression topicShape(
        QStringLiteral("^homeassistant/(sensor|binary_sensor)/[a-zA-Z0-9_-]+/[a-zA-Z0-9_-]+/config$"));
    // Collects the unique_id values; their count equals the message count only when no two
    // messages share one.
    QSet<QString> uniqueIds;
    for (const auto &m : messages) {
        SCOPED_TRACE(m.topic.toStdString());
        EXPECT_TRUE(topicShape.match(m.topic).hasMatch());
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(m.payload, &error).object();
        ASSERT_EQ(error.error, QJsonParseError::NoError);
        const bool binary = m.topic.contains("/binary_sensor/");
        expectDocumentedKeys(o, binary ? BinarySensorOnlyKeys : SensorOnlyKeys);
        EXPECT_EQ(o.value("availability_topic").toString(), topics.status());
        EXPECT_EQ(o.value("payload_available").toString(), "online");
        EXPECT_EQ(o.value("payload_not_available").toString(), "offline");
        uniqueIds.insert(o.value("unique_id").toString());
    }
    EXPECT_EQ(uniqueIds.size(), messages.size());

    // The caller sensor is expected first. It reads the same last-call topic for its state and its
    // attributes, and takes its state from the name field of that JSON.
    const QJsonObject caller = QJsonDocument::fromJson(messages[0].payload).object();
    EXPECT_EQ(messages[0].topic, topics.lastCallerDiscovery());
    EXPECT_EQ(caller.value("state_topic").toString(), topics.lastCall());
    EXPECT_EQ(caller.value("json_attributes_topic").toString(), topics.lastCall());
    EXPECT_TRUE(caller.value("value_template").toString().contains("value_json.name"));

    for (int i = 1; i <= 2; ++i) {
        const QJsonObject line = QJsonDocument::fromJson(messages[i].payload).object();
        // Messages 1 and 2 follow the order of the lines given; busy turns the sensor on and free
        // turns it off.
        EXPECT_EQ(messages[i].topic, topics.lineDiscovery(i));
        EXPECT_EQ(line.value("state_topic").toString(), topics.line(i));
        EXPECT_EQ(line.value("payload_on").toString(), "busy");
        EXPECT_EQ(line.value("payload_off").toString(), "free");
        EXPECT_TRUE(LineClasses.contains(line.value("device_class").toString()));
    }
}

TEST(HomeAssistantDiscovery, RemovalIsAnEmptyPayloadOnTheLinesConfigTopic)
{
    const OfficeTopics topics(QString(), QStringLiteral("Caixa"));
    const auto removals = HomeAssistantDiscovery::removals(topics, {3, 0});
    ASSERT_EQ(removals.size(), 1);
    EXPECT_EQ(removals[0].topic, topics.lineDiscovery(3));
    EXPECT_TRUE(removals[0].payload.isEmpty());
}

} // namespace
