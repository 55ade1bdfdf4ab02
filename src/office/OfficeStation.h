#pragma once

#include "callbacks/CallbackKeeper.h"
#include "calllog/CallDestination.h"
#include "common/Clock.h"
#include "mqtt/MqttClient.h"
#include "office/CallJournal.h"
#include "office/CallerDetails.h"
#include "office/OfficeSettings.h"
#include "office/OfficeTopics.h"
#include "office/Outbox.h"
#include "office/StationIdentity.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <optional>

// The copy with the device on the office network. Each call is first kept in the outbox (synced
// to disk) and only then published, so a broker that is down, or a station that restarts before
// the broker is back, loses nothing: whatever the broker has not acknowledged is sent again, in
// order, at the next connection. Desks drop the second copies by their event id. Every published
// call also stays in the journal for some days, from which desks that missed calls are answered.
//
// At each connection the station first looks at the identity retained on the broker: while
// another installation of the same name is online there, it publishes nothing and says why.
class OfficeStation final : public QObject, public CallDestination
{
    Q_OBJECT
public:
    enum class Standing { Waiting, Publishing, Refused };

    // appDir holds the outbox and the journal; lines are the monitored lines for the discovery
    // messages. settings.installation must be set (OfficeSettings::ensureInstallation()).
    OfficeStation(const QString &appDir, const OfficeSettings &settings, QList<int> lines, QString version,
        QObject *parent = nullptr);
    // The callback list's times (asked, taken, done, archived) by that clock.
    OfficeStation(const QString &appDir, const OfficeSettings &settings, QList<int> lines, QString version,
        const Clock &clock, QObject *parent = nullptr);
    ~OfficeStation() override;

    // Starts connecting; false when the outbox could not be read when this was built (the
    // connection is still tried) or the settings are unusable.
    bool start();
    // Says "offline" on the status topic (waiting at most StopWaitMs) and disconnects.
    void stop();
    static constexpr int StopWaitMs = 500;
    // How long after connecting the station waits for the identity retained on the broker.
    static constexpr int SettleMs = 800;
    // Limits on desks' requests for missed calls.
    static constexpr int RequestIntervalMs = 1000; // per desk
    static constexpr int MaxAnswersPerSecond = 20; // all desks together
    static constexpr int MaxAnswersWaiting = 8;
    // A person clicks from caller to caller: a shorter interval for questions about one caller.
    static constexpr int DetailsIntervalMs = 250; // per desk

    QString name() const override;
    // The office's id of the call delivered last (empty when it could not be kept), for what the
    // call list offers on that call.
    QString lastEventId() const { return m_lastEventId; }
    bool deliver(const CallEvent &call) override;
    QString errorString() const override { return m_error; }

    // The phone book's contact of a number, for desks' questions about a caller; without it the
    // answers carry the last calls alone.
    void setContactLookup(DetailsContactLookup lookup) { m_contacts = std::move(lookup); }

    // The monitored lines, for the discovery messages and line states sent at the next connection.
    void setLines(QList<int> lines) { m_lines = std::move(lines); }

    MqttClient &client() { return m_client; }
    // The client id the station connects with: "duvcid-estacao-" and its installation's first
    // 8 hex digits.
    QString clientId() const;
    // The office's callback list, kept here.
    CallbackKeeper &callbacks() { return m_callbacks; }
    const CallbackKeeper &callbacks() const { return m_callbacks; }
    const OfficeTopics &topics() const { return m_topics; }
    const Outbox &outbox() const { return m_outbox; }
    const CallJournal &journal() const { return m_journal; }
    Standing standing() const { return m_standing; }
    QString installation() const { return m_settings.installation; }
    QString series() const { return m_series; }
    // Requests left unanswered by the limits, so far.
    int refusedRequests() const { return m_refusedRequests; }

public Q_SLOTS:
    // A line the device reports as busy or free: published retained on "<prefix>/lines/<n>".
    void setLineState(int line, bool busy);

Q_SIGNALS:
    // The connection as the status bar shows it, with the Portuguese reason.
    void stateChanged(MqttClient::State state, const QString &reason);
    // Another installation with this station's name: the text says which and what this one does;
    // empty when the conflict is over.
    void conflictChanged(const QString &text);

private:
    struct Answer {
        QString desk;
        QList<QByteArray> payloads;
        qsizetype next = 0;
        bool more = false;
    };

    void onStateChanged(MqttClient::State state, const QString &reason);
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void onPublished(int messageId);
    void settle();
    void startPublishing();
    void refuse();
    void publishLineStates();
    void publishEntry(const Outbox::Entry &entry);
    // Whether a request of this desk may be answered now (the limits above), counting it if so.
    bool admit(QHash<QString, qint64> &lastRequest, const QString &desk, int intervalMs);
    void takeRequest(const QString &desk, const QByteArray &payload);
    void takeDetailsRequest(const QString &desk, const QByteArray &payload);
    void sendNextBatch();
    void setConflict(const QString &text);

    SystemClock m_systemClock;
    OfficeSettings m_settings;
    OfficeTopics m_topics;
    Outbox m_outbox;
    CallJournal m_journal;
    QList<int> m_lines;
    QString m_version;
    QString m_series;
    quint64 m_seriesSequence = 0;
    QString m_lastEventId;
    QDateTime m_since;
    MqttClient m_client;
    CallbackKeeper m_callbacks;
    Standing m_standing = Standing::Waiting;
    QTimer m_settle;
    // What the broker holds for this prefix, as seen since the connection.
    std::optional<StationIdentity> m_retainedIdentity;
    QByteArray m_retainedStatus;
    // Calls handed to the broker on this connection, by message id, waiting for its acknowledgement.
    QHash<int, QString> m_inFlight;
    QMap<int, bool> m_lineStates;
    // Desks' requests: when each desk was last answered, and the answers being sent.
    QHash<QString, qint64> m_lastRequest;
    QHash<QString, qint64> m_lastDetails;
    DetailsContactLookup m_contacts;
    QElapsedTimer m_clock;
    std::deque<qint64> m_recentAnswers;
    std::deque<Answer> m_answers;
    QTimer m_batchTimer;
    int m_refusedRequests = 0;
    QString m_conflict;
    QString m_error;
    bool m_loaded = false;
};
