#pragma once

#include "calllog/CallEvent.h"
#include "mqtt/MqttClient.h"
#include "office/CallMessage.h"
#include "office/DeskProgress.h"
#include "office/EventDedup.h"
#include "office/OfficeSettings.h"
#include "office/OfficeTopics.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// A copy without the device: takes the station's calls and line states from the broker. The
// session is persistent under a fixed client id, so the broker keeps the calls made while this
// desk was off and hands them over when it starts; a call that comes twice is dropped. Whatever
// the broker did not keep (it restarted without its sessions, its queue overflowed) the desk asks
// the station for: at each connection, and whenever the station's sequence shows a gap.
//
// Only the installation whose identity the station retains on the broker is followed: a call
// from any other, even under the station's name, is counted and never listed.
class OfficeDesk final : public QObject
{
    Q_OBJECT
public:
    // appDir keeps the ids of the calls already taken and names this desk's client id.
    OfficeDesk(const QString &appDir, const OfficeSettings &settings, QObject *parent = nullptr);
    // A further station followed beside the first (a branch): filesTag names its own files in
    // appDir ("received-<tag>.txt", "seen-<tag>.txt"), so the first station's stay as they are.
    OfficeDesk(const QString &appDir, const OfficeSettings &settings, const QString &filesTag,
        QObject *parent = nullptr);
    // The file of a station's desk state: name itself for the first station, name with the tag
    // before its extension for a further one.
    static QString stationFile(const QString &name, const QString &filesTag);
    ~OfficeDesk() override;

    // The fixed client id of a desk: a digest of the prefix, the host and the program folder,
    // so two desks on one PC stay apart and a desk keeps its session across restarts.
    static QString clientId(const OfficeTopics &topics, const QString &appDir);

    // A request again while calls are missing and no answer came, and at most one a second.
    static constexpr int RetryMs = 3000;
    static constexpr int MinRequestIntervalMs = 1000;
    // Calls held until the station's identity says whose they are.
    static constexpr int MaxHeld = 20000;
    // A call older than this when it arrives is marked as late.
    static constexpr qint64 LateAfterMs = 24LL * 60 * 60 * 1000;
    // A call after a gap waits this long at most for the missing ones, so the list and the log get
    // the station's calls in its order; then it is shown whatever came.
    static constexpr int GapWaitMs = 10000;

    bool start();
    void stop();

    MqttClient &client() { return m_client; }
    const OfficeTopics &topics() const { return m_topics; }
    int droppedCount() const { return m_dropped; }
    int foreignCount() const { return m_foreign; }
    bool missingCalls() const { return m_missing; }
    QString followedInstallation() const { return m_progress.installation(); }
    QString errorString() const { return m_error; }
    // Calls carry the station's name (CallEvent::station), for a desk that follows several.
    void setMarkStation(bool mark) { m_markStation = mark; }
    // The moment a call's lateness is measured against; the wall clock unless a test sets one.
    void setNow(std::function<QDateTime()> now) { m_now = std::move(now); }

Q_SIGNALS:
    // A call of the station not seen before, for the call pipeline.
    void callReceived(const CallEvent &call);
    // A line state of the station (1 to 40).
    void lineStateChanged(int line, bool busy);
    // The station went offline (unknown true) or is back: its lines' states are not known meanwhile.
    void lineStatesUnknown(bool unknown);
    // A message on the calls or line topics that was not a call or a state; count so far.
    void messageDropped(int count, const QString &reason);
    void stateChanged(MqttClient::State state, const QString &reason);
    // Whether calls of the station are known to be missing, with the text to show.
    void completenessChanged(bool missing, const QString &text);

private:
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    void onStateChanged(MqttClient::State state, const QString &reason);
    void takeCall(const QByteArray &payload);
    void takeIdentity(const QByteArray &payload);
    void takeAnswer(const QByteArray &payload);
    // A decoded call of the followed installation: listed unless held already, or kept back for
    // a moment when calls before it are missing.
    void place(const CallMessage &message);
    void take(const CallMessage &message);
    // Shows every call kept back.
    void releaseWaiting();
    void drop(const QString &reason);
    void dropForeign();
    void requestCatchUp();
    void setMissing(bool missing);

    OfficeSettings m_settings;
    OfficeTopics m_topics;
    QString m_appDir;
    QString m_clientId;
    EventDedup m_dedup;
    DeskProgress m_progress;
    MqttClient m_client;
    std::function<QDateTime()> m_now;
    // The identity was seen on this connection: calls of another installation are foreign.
    bool m_identityConfirmed = false;
    bool m_stationOnline = false;
    // The identity of another installation seen while the followed one was online.
    QByteArray m_standingBy;
    QList<CallMessage> m_held;
    // Calls after a gap, by series and sequence, until the gap is filled or GapWaitMs passed.
    QMap<std::pair<QString, quint64>, CallMessage> m_waiting;
    QTimer m_gapWait;
    // The last wait ended without an answer: calls are not kept back until one comes.
    bool m_gapTimedOut = false;
    // An answer under way, and what the series reached when it was asked for.
    bool m_asking = false;
    QHash<QString, quint64> m_askedHighest;
    QElapsedTimer m_sinceRequest;
    QTimer m_retry;
    bool m_missing = false;
    bool m_markStation = false;
    int m_dropped = 0;
    int m_foreign = 0;
    QString m_error;
};
