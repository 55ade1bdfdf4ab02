#pragma once

#include "mqtt/MqttFailure.h"
#include "mqtt/MqttSettings.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

// One connection to an MQTT broker through libmosquitto. The network (name lookup, TCP, TLS,
// keep-alive, retries) runs on a thread of its own, so nothing here ever blocks the window;
// what the library reports comes back to this object's thread as queued signals.
//
// After connectToBroker() the client keeps trying until disconnectFromBroker(): a failed or
// lost connection is retried with a back-off that doubles up to MqttSettings::reconnectMaxMs,
// and subscriptions are renewed on every connection.
class MqttClient final : public QObject
{
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected };
    using Failure = MqttFailure;
    Q_ENUM(State)

    explicit MqttClient(QObject *parent = nullptr);
    ~MqttClient() override;

    // Starts connecting in the background; false (and stateChanged with the reason) when the
    // settings are unusable, e.g. no host or a CA file that cannot be read.
    bool connectToBroker(const MqttSettings &settings);
    // Sends a clean disconnect (so the last will is not published) and stops retrying.
    void disconnectFromBroker();

    // Queues a message; the id it returns comes back in published() once the broker has it
    // (the PUBACK for QoS 1). QoS 1 messages given while disconnected are sent after the next
    // connection. -1 when the library refused it (QoS 0 while disconnected, bad topic).
    int publish(const QString &topic, const QByteArray &payload, int qos = 1, bool retain = false);
    // Subscribes now if connected and again on every later connection.
    bool subscribe(const QString &topic, int qos = 1);

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    // The Portuguese reason of the last failure; empty while connected.
    QString errorString() const { return m_errorString; }

signals:
    // reason is the Portuguese text for the status bar: the failure while Disconnected, the
    // broker address while Connecting or Connected.
    void stateChanged(MqttClient::State state, const QString &reason);
    void published(int messageId);
    void messageReceived(const QString &topic, const QByteArray &payload, bool retained);

private:
    struct Worker;
    friend struct Worker;

    void setState(State state, Failure failure, const QString &reason);
    void stopWorker();

    std::shared_ptr<Worker> m_worker;
    QList<std::pair<QByteArray, int>> m_subscriptions;
    State m_state = State::Disconnected;
    Failure m_failure = Failure::None;
    QString m_errorString;
};
