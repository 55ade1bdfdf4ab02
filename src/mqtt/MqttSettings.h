#pragma once

#include <QByteArray>
#include <QString>

// How to reach the broker. Plain value, handed to MqttClient::connectToBroker().
struct MqttSettings {
    enum class Protocol { V311, V5 };

    QString host;
    int port = 1883;
    Protocol protocol = Protocol::V311;
    // A desk needs a fixed id and a persistent session to get what was published while it was off.
    QString clientId;
    bool cleanSession = true;
    QString username;
    // Kept only in memory and handed to the library; never put in a log or a message.
    QString password;
    // TLS is on when caFile is set; the client certificate and key are optional.
    QString caFile;
    QString certFile;
    QString keyFile;
    int keepAliveSeconds = 30;
    // The broker publishes this when the connection drops without a clean disconnect.
    QString willTopic;
    QByteArray willPayload;
    int willQos = 1;
    bool willRetain = true;
    // Back-off between reconnection attempts: doubles from min up to max.
    int reconnectMinMs = 500;
    int reconnectMaxMs = 30000;
    // How long a started connection may take to be accepted before it counts as failed.
    int connectTimeoutMs = 10000;

    bool useTls() const { return !caFile.isEmpty(); }
};
