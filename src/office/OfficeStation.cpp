#include "office/OfficeStation.h"

#include "office/CallMessage.h"
#include "office/CatchUp.h"
#include "office/HomeAssistantDiscovery.h"
#include "office/LineState.h"
#include "office/OfficeMessages.h"

#include <QEventLoop>

OfficeStation::OfficeStation(
    const QString &appDir, const OfficeSettings &settings, QList<int> lines, QString version, QObject *parent)
    : OfficeStation(appDir, settings, std::move(lines), std::move(version), m_systemClock, parent)
{
}

OfficeStation::OfficeStation(const QString &appDir, const OfficeSettings &settings, QList<int> lines,
    QString version, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(settings.prefix, settings.stationName)
    , m_outbox(appDir)
    , m_journal(appDir, settings.journalDays)
    , m_lines(std::move(lines))
    , m_version(std::move(version))
    // A new series at every start: whatever became of the outbox or the folder, no id of an
    // earlier run comes back.
    , m_series(CallMessage::newToken(8))
    , m_since(QDateTime::currentDateTime())
    , m_callbacks(appDir, m_client, m_topics, clock, settings.callbackKeepDays)
{
    if (m_settings.installation.isEmpty())
        m_settings.installation = CallMessage::newToken(16);
    connect(&m_client, &MqttClient::stateChanged, this, &OfficeStation::onStateChanged);
    connect(&m_client, &MqttClient::published, this, &OfficeStation::onPublished);
    connect(&m_client, &MqttClient::messageReceived, this, &OfficeStation::onMessage);
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &OfficeStation::settle);
    // One batch of an answer per turn of the event loop: the device's calls go in between.
    m_batchTimer.setInterval(0);
    connect(&m_batchTimer, &QTimer::timeout, this, &OfficeStation::sendNextBatch);
    m_clock.start();
    // Read at once: a call kept before start() must not reuse a sequence of the last run.
    m_loaded = m_outbox.load();
    if (!m_loaded)
        m_error = m_outbox.errorString();
    if (!m_journal.load(QDateTime::currentMSecsSinceEpoch()) && m_error.isEmpty())
        m_error = m_journal.errorString();
    // A list that cannot be read costs the callbacks, never the calls: its requests are refused.
    m_callbacks.load();
}

QString OfficeStation::clientId() const
{
    return QStringLiteral("duvcid-estacao-") + m_settings.installation.left(8);
}

OfficeStation::~OfficeStation() = default;

bool OfficeStation::start()
{
    MqttSettings broker = m_settings.broker;
    // The installation in the client id: two stations of one name no longer throw each other off.
    broker.clientId = clientId();
    broker.cleanSession = true;
    broker.willTopic = m_topics.status();
    broker.willPayload = OfficeTopics::Offline.toUtf8();
    broker.willQos = 1;
    broker.willRetain = true;
    m_client.subscribe(m_topics.identity(), 1);
    m_client.subscribe(m_topics.status(), 1);
    m_client.subscribe(m_topics.rival(), 1);
    m_client.subscribe(m_topics.allCatchUpRequests(), 1);
    m_client.subscribe(m_topics.allDetailsRequests(), 1);
    m_callbacks.subscribe();
    return m_client.connectToBroker(broker) && m_loaded;
}

void OfficeStation::stop()
{
    // A clean disconnect does not fire the last will: "offline" is published here, and the
    // disconnect waits a moment for the broker to take it.
    // From here on its own "offline" coming back is no reason to say "online" again.
    const bool publishing = m_standing == Standing::Publishing;
    m_standing = Standing::Waiting;
    m_settle.stop();
    m_callbacks.stopPublishing(false);
    if (m_client.state() == MqttClient::State::Connected && publishing) {
        const int id = m_client.publish(m_topics.status(), OfficeTopics::Offline.toUtf8(), 1, true);
        if (id >= 0) {
            QEventLoop wait;
            QTimer::singleShot(StopWaitMs, &wait, &QEventLoop::quit);
            connect(&m_client, &MqttClient::published, &wait, [&wait, id](int published) {
                if (published == id)
                    wait.quit();
            });
            wait.exec();
        }
    }
    m_client.disconnectFromBroker();
}

QString OfficeStation::name() const
{
    return OfficeMessages::StationDestination;
}

bool OfficeStation::deliver(const CallEvent &call)
{
    m_lastEventId.clear(); // a call that is not kept has no id
    CallMessage message;
    message.station = m_topics.station();
    message.installation = m_settings.installation;
    message.series = m_series;
    message.sequence = m_seriesSequence + 1;
    message.eventId = CallMessage::makeEventId(message.station, m_series, message.sequence);
    message.call = call;
    const Outbox::Entry entry {m_outbox.nextSequence(), message.eventId, message.encode()};
    if (!m_outbox.append(entry)) {
        m_error = m_outbox.errorString();
        return false;
    }
    ++m_seriesSequence;
    m_lastEventId = message.eventId;
    const qint64 at
        = call.when.isValid() ? call.when.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    // Kept in the outbox already: a journal that cannot be written only costs desks a catch-up.
    if (!m_journal.append({m_series, message.sequence, at, entry.payload}))
        m_error = m_journal.errorString();
    // While disconnected (or standing back) the call waits in the outbox.
    if (m_client.state() == MqttClient::State::Connected && m_standing == Standing::Publishing)
        publishEntry(entry);
    // After the call is out: a callback list that is slow to write never delays it.
    if (call.received())
        m_callbacks.callArrived(
            call.record.number, call.when.isValid() ? call.when : QDateTime::currentDateTime());
    return true;
}

void OfficeStation::publishEntry(const Outbox::Entry &entry)
{
    const int id = m_client.publish(m_topics.calls(), entry.payload, 1, false);
    if (id >= 0)
        m_inFlight.insert(id, entry.eventId);
    m_client.publish(m_topics.lastCall(), entry.payload, 1, true);
}

void OfficeStation::setLineState(int line, bool busy)
{
    if (line < OfficeTopics::FirstLine || line > OfficeTopics::LastLine)
        return;
    m_lineStates.insert(line, busy);
    if (m_client.state() == MqttClient::State::Connected && m_standing == Standing::Publishing)
        m_client.publish(m_topics.line(line), LineState {line, busy}.payload(), 1, true);
}

void OfficeStation::publishLineStates()
{
    // Every line, so that no state retained by an earlier run or another client stays: a monitored
    // line not seen busy is free, and a line not monitored has no state.
    for (int line = OfficeTopics::FirstLine; line <= OfficeTopics::LastLine; ++line) {
        const bool busy = m_lineStates.value(line, false);
        m_client.publish(m_topics.line(line),
            m_lines.contains(line) ? LineState {line, busy}.payload() : QByteArray(), 1, true);
    }
}

void OfficeStation::onStateChanged(MqttClient::State state, const QString &reason)
{
    if (state == MqttClient::State::Connected) {
        // The broker's retained identity and status come right after the subscriptions.
        m_standing = Standing::Waiting;
        m_retainedIdentity.reset();
        m_retainedStatus.clear();
        m_inFlight.clear();
        m_callbacks.stopPublishing(false);
        m_settle.start();
    } else {
        m_settle.stop();
        m_standing = Standing::Waiting;
        m_callbacks.stopPublishing(false);
        m_answers.clear();
        m_batchTimer.stop();
    }
    Q_EMIT stateChanged(state, reason);
}

void OfficeStation::settle()
{
    const bool otherOnline = m_retainedIdentity && m_retainedIdentity->installation != m_settings.installation
        && m_retainedStatus == OfficeTopics::Online.toUtf8();
    if (otherOnline)
        refuse();
    else
        startPublishing();
}

void OfficeStation::refuse()
{
    m_standing = Standing::Refused;
    m_callbacks.stopPublishing(true);
    setConflict(OfficeMessages::StationStandsBack.arg(m_topics.station(), m_retainedIdentity->installation));
    // The station already there learns of this one, and says so too.
    StationIdentity me {m_topics.station(), m_settings.installation, m_series, m_since};
    m_client.publish(m_topics.rival(), me.encode(), 1, false);
}

void OfficeStation::startPublishing()
{
    m_standing = Standing::Publishing;
    setConflict({});
    m_client.publish(m_topics.identity(),
        StationIdentity {m_topics.station(), m_settings.installation, m_series, m_since}.encode(), 1, true);
    m_client.publish(m_topics.status(), OfficeTopics::Online.toUtf8(), 1, true);
    for (const auto &message : HomeAssistantDiscovery::messages(m_topics, m_lines, m_version))
        m_client.publish(message.topic, message.payload, 1, true);
    QList<int> unmonitored;
    for (int line = OfficeTopics::FirstLine; line <= OfficeTopics::LastLine; ++line) {
        if (!m_lines.contains(line))
            unmonitored.append(line);
    }
    for (const auto &message : HomeAssistantDiscovery::removals(m_topics, unmonitored))
        m_client.publish(message.topic, message.payload, 1, true);
    publishLineStates();
    // Everything not yet acknowledged goes again, oldest first: an acknowledgement lost with the
    // old connection would otherwise keep a call in the outbox for ever. Desks drop the repeats.
    for (const auto &entry : m_outbox.pending())
        publishEntry(entry);
    // The callback list after the calls: the whole list again, then the requests that waited.
    m_callbacks.startPublishing();
}

void OfficeStation::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    Q_UNUSED(retained);
    if (topic == m_topics.identity()) {
        const auto identity = StationIdentity::decode(payload);
        if (m_standing == Standing::Waiting) {
            m_retainedIdentity = identity;
        } else if (identity && identity->installation != m_settings.installation) {
            setConflict(OfficeMessages::StationRivalSeen.arg(m_topics.station(), identity->installation));
            m_retainedIdentity = identity;
        }
        return;
    }
    if (topic == m_topics.status()) {
        m_retainedStatus = payload;
        if (m_standing == Standing::Publishing && payload == OfficeTopics::Offline.toUtf8()) {
            // A last will that is not this station's (a rival's, or one left from a crash): the
            // station is here, and its lines are as it knows them.
            m_client.publish(m_topics.status(), OfficeTopics::Online.toUtf8(), 1, true);
            publishLineStates();
        } else if (m_standing == Standing::Refused && payload == OfficeTopics::Offline.toUtf8()) {
            // The other station went away: this one takes over.
            startPublishing();
        }
        return;
    }
    if (topic == m_topics.rival()) {
        const auto rival = StationIdentity::decode(payload);
        if (rival && rival->installation != m_settings.installation && m_standing == Standing::Publishing)
            setConflict(OfficeMessages::StationRivalSeen.arg(m_topics.station(), rival->installation));
        return;
    }
    const QString desk = m_topics.deskOfRequest(topic);
    if (!desk.isEmpty()) {
        takeRequest(desk, payload);
        return;
    }
    const QString asker = m_topics.deskOfDetailsRequest(topic);
    if (!asker.isEmpty()) {
        takeDetailsRequest(asker, payload);
        return;
    }
    const QString caller = m_topics.deskOfCallbackRequest(topic);
    if (!caller.isEmpty())
        m_callbacks.takeRequest(caller, payload);
}

bool OfficeStation::admit(QHash<QString, qint64> &lastRequest, const QString &desk, int intervalMs)
{
    const qint64 now = m_clock.elapsed();
    while (!m_recentAnswers.empty() && m_recentAnswers.front() <= now - 1000)
        m_recentAnswers.pop_front();
    const auto last = lastRequest.constFind(desk);
    const bool tooSoon = last != lastRequest.cend() && now - last.value() < intervalMs;
    if (tooSoon || int(m_recentAnswers.size()) >= MaxAnswersPerSecond) {
        ++m_refusedRequests;
        return false;
    }
    // Forget desks not heard from for a while, so that a flood of made-up desks costs no memory.
    if (lastRequest.size() > 1000)
        lastRequest.removeIf([now](const auto &it) { return now - it.value() > 10 * RequestIntervalMs; });
    lastRequest.insert(desk, now);
    m_recentAnswers.push_back(now);
    return true;
}

void OfficeStation::takeDetailsRequest(const QString &desk, const QByteArray &payload)
{
    if (m_standing != Standing::Publishing)
        return;
    const auto request = CallerDetailsRequest::decode(payload);
    if (!request) {
        ++m_refusedRequests;
        return;
    }
    if (!admit(m_lastDetails, desk, DetailsIntervalMs))
        return;
    CallerDetailsAnswer answer;
    answer.installation = m_settings.installation;
    answer.number = request->number;
    if (m_contacts) {
        const DetailsContact contact = m_contacts(request->number);
        answer.name = contact.name;
        answer.notes = contact.notes;
    }
    answer.calls = m_journal.callsOf(request->number, CallerDetailsAnswer::MaxCalls);
    answer.callbacks = m_callbacks.itemsOfNumber(request->number, CallerDetailsAnswer::MaxCallbacks);
    m_client.publish(m_topics.detailsAnswer(desk), answer.encode(), 1, false);
}

void OfficeStation::takeRequest(const QString &desk, const QByteArray &payload)
{
    if (m_standing != Standing::Publishing)
        return;
    const bool busy = std::any_of(
        m_answers.cbegin(), m_answers.cend(), [&desk](const Answer &a) { return a.desk == desk; });
    if (busy || int(m_answers.size()) >= MaxAnswersWaiting) {
        ++m_refusedRequests;
        return;
    }
    const auto request = CatchUpRequest::decode(payload);
    if (!request) {
        ++m_refusedRequests;
        return;
    }
    if (!admit(m_lastRequest, desk, RequestIntervalMs))
        return;
    const CallJournal::Selection selection = request->last > 0
        ? m_journal.selectLast(request->have, request->last)
        : m_journal.select(request->have);
    m_answers.push_back({desk, selection.payloads, 0, selection.more});
    m_batchTimer.start();
}

void OfficeStation::sendNextBatch()
{
    if (m_answers.empty() || m_client.state() != MqttClient::State::Connected) {
        m_batchTimer.stop();
        return;
    }
    Answer &answer = m_answers.front();
    CatchUpAnswer batch;
    batch.installation = m_settings.installation;
    const qsizetype count
        = qMin<qsizetype>(CatchUpAnswer::CallsPerBatch, answer.payloads.size() - answer.next);
    batch.calls = answer.payloads.sliced(answer.next, count);
    answer.next += count;
    batch.last = answer.next >= answer.payloads.size();
    batch.more = batch.last && answer.more;
    m_client.publish(m_topics.catchUpAnswer(answer.desk), batch.encode(), 1, false);
    if (batch.last)
        m_answers.pop_front();
    if (m_answers.empty())
        m_batchTimer.stop();
}

void OfficeStation::setConflict(const QString &text)
{
    if (text == m_conflict)
        return;
    m_conflict = text;
    Q_EMIT conflictChanged(text);
}

void OfficeStation::onPublished(int messageId)
{
    const auto it = m_inFlight.constFind(messageId);
    if (it == m_inFlight.cend())
        return;
    const QString eventId = it.value();
    m_inFlight.erase(it);
    if (!m_outbox.acknowledge(eventId))
        m_error = m_outbox.errorString();
}
