#pragma once

#include "calllog/CallDestination.h"
#include "mqtt/MqttClient.h"
#include "office/OfficeSettings.h"
#include "office/OfficeTopics.h"
#include "office/Outbox.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

// The copy with the device on the office network. Each call is first kept in the outbox (synced
// to disk) and only then published, so a broker that is down, or a station that restarts before
// the broker is back, loses nothing: whatever the broker has not acknowledged is sent again, in
// order, at the next connection. Desks drop the second copies by their event id.
class OfficeStation final : public QObject, public CallDestination
{
    Q_OBJECT
public:
    // appDir holds the outbox; lines are the monitored lines for the discovery messages.
    OfficeStation(const QString &appDir, const OfficeSettings &settings, QList<int> lines, QString version,
        QObject *parent = nullptr);
    ~OfficeStation() override;

    // Starts connecting; false when the outbox could not be read when this was built (the
    // connection is still tried) or the settings are unusable.
    bool start();
    // Says "offline" on the status topic (waiting at most StopWaitMs) and disconnects.
    void stop();
    static constexpr int StopWaitMs = 500;

    QString name() const override;
    bool deliver(const CallEvent &call) override;
    QString errorString() const override { return m_error; }

    // The monitored lines, for the discovery messages sent at the next connection.
    void setLines(QList<int> lines) { m_lines = std::move(lines); }

    MqttClient &client() { return m_client; }
    const OfficeTopics &topics() const { return m_topics; }
    const Outbox &outbox() const { return m_outbox; }

public Q_SLOTS:
    // A line the device reports as busy or free: published retained on "<prefix>/lines/<n>".
    void setLineState(int line, bool busy);

Q_SIGNALS:
    // The connection as the status bar shows it, with the Portuguese reason.
    void stateChanged(MqttClient::State state, const QString &reason);

private:
    void onStateChanged(MqttClient::State state, const QString &reason);
    void onPublished(int messageId);
    void publishEntry(const Outbox::Entry &entry);

    OfficeSettings m_settings;
    OfficeTopics m_topics;
    Outbox m_outbox;
    QList<int> m_lines;
    QString m_version;
    MqttClient m_client;
    // Calls handed to the broker on this connection, by message id, waiting for its acknowledgement.
    QHash<int, QString> m_inFlight;
    QMap<int, bool> m_lineStates;
    QString m_error;
    bool m_loaded = false;
};
