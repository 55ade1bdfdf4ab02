#include "office/OfficeDesk.h"

#include "office/CatchUp.h"
#include "office/LineState.h"
#include "office/OfficeMessages.h"
#include "office/StationIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>

OfficeDesk::OfficeDesk(const QString &appDir, const OfficeSettings &settings, QObject *parent)
    : OfficeDesk(appDir, settings, QString(), parent)
{
}

QString OfficeDesk::stationFile(const QString &name, const QString &filesTag)
{
    if (filesTag.isEmpty())
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    return name.first(dot) + u'-' + filesTag + name.sliced(dot);
}

OfficeDesk::OfficeDesk(
    const QString &appDir, const OfficeSettings &settings, const QString &filesTag, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(settings.prefix, settings.stationName)
    , m_appDir(appDir)
    , m_clientId(clientId(m_topics, appDir))
    , m_dedup(appDir, EventDedup::DefaultPerStation, stationFile(EventDedup::FileName, filesTag))
    , m_progress(appDir, stationFile(DeskProgress::FileName, filesTag))
    , m_now([] { return QDateTime::currentDateTime(); })
{
    connect(&m_client, &MqttClient::stateChanged, this, &OfficeDesk::onStateChanged);
    connect(&m_client, &MqttClient::messageReceived, this, &OfficeDesk::onMessage);
    m_gapWait.setSingleShot(true);
    m_gapWait.setInterval(GapWaitMs);
    connect(&m_gapWait, &QTimer::timeout, this, [this] {
        // No answer came in time (the station away, requests not allowed by the broker): the calls
        // kept back are shown as they are, and later ones are no longer kept back until an answer
        // comes, so a gap that cannot be filled never delays every call after it.
        m_gapTimedOut = true;
        releaseWaiting();
    });
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (m_missing || m_asking) {
            m_asking = false;
            requestCatchUp();
        }
    });
}

OfficeDesk::~OfficeDesk() = default;

QString OfficeDesk::clientId(const OfficeTopics &topics, const QString &appDir)
{
    const QByteArray where = topics.prefix().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QDir(appDir).absolutePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(10);
    // Brokers need not take ids past 23 characters, hence a digest rather than the names.
    return QStringLiteral("duvcid-mesa-") + QString::fromLatin1(digest);
}

bool OfficeDesk::start()
{
    if (!m_dedup.load())
        m_error = m_dedup.errorString();
    if (!m_progress.load(m_now().toMSecsSinceEpoch()) && m_error.isEmpty())
        m_error = m_progress.errorString();
    MqttSettings broker = m_settings.broker;
    broker.clientId = m_clientId;
    broker.cleanSession = false;
    broker.willTopic.clear();
    m_client.subscribe(m_topics.calls(), 1);
    m_client.subscribe(m_topics.allLines(), 1);
    m_client.subscribe(m_topics.identity(), 1);
    m_client.subscribe(m_topics.status(), 1);
    m_client.subscribe(m_topics.catchUpAnswer(m_clientId), 1);
    return m_client.connectToBroker(broker);
}

void OfficeDesk::stop()
{
    m_retry.stop();
    m_client.disconnectFromBroker();
}

void OfficeDesk::onStateChanged(MqttClient::State state, const QString &reason)
{
    // The identity is read again on each connection: the station may have been replaced meanwhile.
    m_identityConfirmed = false;
    m_asking = false;
    if (state != MqttClient::State::Connected)
        m_retry.stop();
    Q_EMIT stateChanged(state, reason);
}

void OfficeDesk::drop(const QString &reason)
{
    ++m_dropped;
    Q_EMIT messageDropped(m_dropped, reason);
}

void OfficeDesk::dropForeign()
{
    ++m_foreign;
    drop(OfficeMessages::ForeignInstallation);
}

void OfficeDesk::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    Q_UNUSED(retained);
    if (topic == m_topics.calls())
        return takeCall(payload);
    if (topic == m_topics.identity())
        return takeIdentity(payload);
    if (topic == m_topics.catchUpAnswer(m_clientId))
        return takeAnswer(payload);
    if (topic == m_topics.status()) {
        m_stationOnline = payload == OfficeTopics::Online.toUtf8();
        if (!m_stationOnline && !m_standingBy.isEmpty())
            takeIdentity(std::exchange(m_standingBy, {}));
        // While the station is away nobody knows whether its lines are busy.
        Q_EMIT lineStatesUnknown(!m_stationOnline);
        if (m_stationOnline)
            requestCatchUp();
        return;
    }
    // A retained line state of a line out of range (99, "abc") or an unknown word is not a state;
    // an empty one is a line the station no longer monitors.
    if (const auto state
        = LineState::parse(m_topics, topic, payload.isEmpty() ? OfficeTopics::Free.toUtf8() : payload))
        Q_EMIT lineStateChanged(state->line, state->busy);
    else if (topic.startsWith(m_topics.prefix() + QStringLiteral("/lines/")))
        drop(OfficeMessages::BadLineState);
}

void OfficeDesk::takeCall(const QByteArray &payload)
{
    const CallMessageDecode decoded = CallMessageDecode::decode(payload);
    if (!decoded.ok)
        return drop(decoded.error);
    const CallMessage &message = decoded.message;
    if (message.legacy()) {
        // A station of the last release: taken by its id alone, until an identity says which
        // installation is the station.
        if (!m_progress.installation().isEmpty())
            return dropForeign();
        if (m_dedup.accept(message.eventId)) {
            CallEvent call = message.call;
            call.eventId = message.eventId;
            if (m_markStation)
                call.station = message.station;
            Q_EMIT callReceived(call);
        }
        return;
    }
    if (message.station != m_topics.station())
        return dropForeign();
    if (message.installation != m_progress.installation() && !m_identityConfirmed) {
        // Calls a persistent session hands over may come before the identity: they wait for it.
        if (m_held.size() < MaxHeld)
            m_held.append(message);
        else
            drop(OfficeMessages::ForeignInstallation);
        return;
    }
    if (message.installation != m_progress.installation())
        return dropForeign();
    place(message);
}

void OfficeDesk::takeIdentity(const QByteArray &payload)
{
    const auto identity = StationIdentity::decode(payload);
    if (!identity)
        return;
    if (identity->station != m_topics.station())
        return dropForeign();
    if (identity->installation != m_progress.installation()) {
        // Another installation under the name while the followed one is online is not the station;
        // it is followed if the followed one goes away (a station replaced while this desk watched).
        if (m_identityConfirmed && m_stationOnline) {
            m_standingBy = payload;
            return dropForeign();
        }
        if (!m_progress.setInstallation(identity->installation))
            m_error = m_progress.errorString();
    }
    m_identityConfirmed = true;
    const QList<CallMessage> held = std::exchange(m_held, {});
    for (const CallMessage &message : held) {
        if (message.installation == m_progress.installation())
            place(message);
        else
            dropForeign();
    }
    requestCatchUp();
}

void OfficeDesk::place(const CallMessage &message)
{
    if (m_progress.covered(message.series, message.sequence) || m_dedup.seen(message.eventId))
        return;
    if (message.sequence > m_progress.mark(message.series) + 1) {
        m_progress.noteSeen(message.series, message.sequence);
        setMissing(true);
        requestCatchUp();
        if (!m_gapTimedOut) {
            // Calls before this one are missing: it waits for them, so the day's log keeps the
            // station's order.
            m_waiting.insert({message.series, message.sequence}, message);
            if (!m_gapWait.isActive())
                m_gapWait.start();
            return;
        }
    }
    take(message);
    // The calls kept back that now follow on go too.
    for (auto it = m_waiting.find({message.series, message.sequence + 1}); it != m_waiting.end();
         it = m_waiting.find({message.series, m_progress.mark(message.series) + 1})) {
        const CallMessage next = it.value();
        m_waiting.erase(it);
        if (!m_dedup.seen(next.eventId))
            take(next);
    }
    if (m_waiting.isEmpty())
        m_gapWait.stop();
}

void OfficeDesk::take(const CallMessage &message)
{
    const QDateTime now = m_now();
    CallEvent call = message.call;
    call.eventId = message.eventId;
    if (m_markStation)
        call.station = message.station;
    call.late = call.when.isValid() && call.when.msecsTo(now) > LateAfterMs;
    m_dedup.accept(message.eventId);
    m_progress.take(
        message.series, message.sequence, now.toMSecsSinceEpoch(), [this, &message](quint64 sequence) {
            return m_dedup.seen(CallMessage::makeEventId(message.station, message.series, sequence));
        });
    Q_EMIT callReceived(call);
}

void OfficeDesk::releaseWaiting()
{
    // In the station's order within each series, whatever is still missing before them.
    const auto waiting = std::exchange(m_waiting, {});
    m_gapWait.stop();
    for (const CallMessage &message : waiting) {
        if (!m_progress.covered(message.series, message.sequence) && !m_dedup.seen(message.eventId))
            take(message);
    }
}

void OfficeDesk::takeAnswer(const QByteArray &payload)
{
    const auto answer = CatchUpAnswer::decode(payload);
    if (!answer)
        return drop(OfficeMessages::BadCatchUp);
    if (answer->installation != m_progress.installation())
        return dropForeign();
    for (const QByteArray &call : answer->calls) {
        const CallMessageDecode decoded = CallMessageDecode::decode(call);
        if (!decoded.ok)
            drop(decoded.error);
        else if (decoded.message.legacy() || decoded.message.installation != m_progress.installation()
            || decoded.message.station != m_topics.station())
            dropForeign();
        else
            place(decoded.message);
    }
    if (!answer->last)
        return;
    m_asking = false;
    if (answer->more) {
        // Past a day of calls: the rest in the next answer.
        requestCatchUp();
        return;
    }
    // What the station had is here: the calls kept back go now, in order.
    m_gapTimedOut = false;
    releaseWaiting();
    // What the series had reached when the desk asked and the station did not send is gone.
    const quint64 gone = m_progress.closeGaps(m_askedHighest);
    if (gone > 0)
        Q_EMIT completenessChanged(true, OfficeMessages::DeskCallsGone.arg(gone).arg(m_topics.station()));
    if (m_progress.hasGaps())
        requestCatchUp();
    else
        setMissing(false);
}

void OfficeDesk::requestCatchUp()
{
    if (m_client.state() != MqttClient::State::Connected || m_progress.installation().isEmpty())
        return;
    if (m_asking)
        return;
    if (m_sinceRequest.isValid() && m_sinceRequest.elapsed() < MinRequestIntervalMs) {
        if (!m_retry.isActive() || m_retry.remainingTime() > MinRequestIntervalMs)
            m_retry.start(int(MinRequestIntervalMs - m_sinceRequest.elapsed()) + 1);
        m_asking = true; // the retry sends it
        return;
    }
    CatchUpRequest request;
    request.installation = m_progress.installation();
    request.have = m_progress.marks();
    m_askedHighest = m_progress.highest();
    m_asking = true;
    m_sinceRequest.restart();
    m_client.publish(m_topics.catchUpRequest(m_clientId), request.encode(), 1, false);
    m_retry.start(RetryMs);
}

void OfficeDesk::setMissing(bool missing)
{
    if (missing == m_missing)
        return;
    m_missing = missing;
    Q_EMIT completenessChanged(missing,
        (missing ? OfficeMessages::DeskMissingCalls : OfficeMessages::DeskCallsComplete)
            .arg(m_topics.station()));
}
