#pragma once

#include "calllog/CallEvent.h"
#include "mqtt/MqttClient.h"
#include "office/EventDedup.h"
#include "office/OfficeSettings.h"
#include "office/OfficeTopics.h"

#include <QObject>
#include <QString>

// A copy without the device: takes the station's calls and line states from the broker. The
// session is persistent under a fixed client id, so the broker keeps the calls made while this
// desk was off and hands them over when it starts; a call that comes twice is dropped.
class OfficeDesk final : public QObject
{
    Q_OBJECT
public:
    // appDir keeps the ids of the calls already taken and names this desk's client id.
    OfficeDesk(const QString &appDir, const OfficeSettings &settings, QObject *parent = nullptr);
    ~OfficeDesk() override;

    // The fixed client id of a desk: a digest of the prefix, the host and the program folder,
    // so two desks on one PC stay apart and a desk keeps its session across restarts.
    static QString clientId(const OfficeTopics &topics, const QString &appDir);

    bool start();
    void stop();

    MqttClient &client() { return m_client; }
    const OfficeTopics &topics() const { return m_topics; }
    int droppedCount() const { return m_dropped; }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    // A call of the station not seen before, for the call pipeline.
    void callReceived(const CallEvent &call);
    // A line state of the station (1 to 40).
    void lineStateChanged(int line, bool busy);
    // A message on the calls or line topics that was not a call or a state; count so far.
    void messageDropped(int count, const QString &reason);
    void stateChanged(MqttClient::State state, const QString &reason);

private:
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void drop(const QString &reason);

    OfficeSettings m_settings;
    OfficeTopics m_topics;
    QString m_appDir;
    EventDedup m_dedup;
    MqttClient m_client;
    int m_dropped = 0;
    QString m_error;
};
