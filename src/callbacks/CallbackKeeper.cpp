/*
 * Runs the station's end of the callback list. takeRequest queues each desk request, and
 * applyWaiting feeds them, a few per event-loop turn, to CallbackBook::apply. handle then
 * publishes the changed item retained and answers the desk. The publishing flag gates the work:
 * startPublishing republishes every item, clears archived ids and restarts the queue, while
 * stopPublishing halts it and, when dropping, empties it. Ids archived while not publishing wait
 * in m_cleared for the next start. Refusals are counted by the book plus the queue overflow, and
 * each kind is logged at most once per LogIntervalSecs.
 */
#include "callbacks/CallbackKeeper.h"

#include "common/Clock.h"
#include "mqtt/MqttClient.h"

#include <QRegularExpression>

namespace K = CallbackKeeperMessages;

CallbackKeeper::CallbackKeeper(const QString &appDir, MqttClient &client, OfficeTopics topics,
    const Clock &clock, int keepDays, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_topics(std::move(topics))
    , m_clock(clock)
    , m_book(appDir, clock, CallbackBook::Options {keepDays, 256})
{
    // The book runs the desk check itself, so unknown-desk refusals come back in its outcomes.
    m_book.setDeskCheck(&CallbackKeeper::knownDeskShape);
    // With a zero interval the timer fires once per event-loop turn while active, so other events
    // run between batches.
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, &CallbackKeeper::applyWaiting);
    m_archive.setInterval(ArchiveIntervalMs);
    connect(&m_archive, &QTimer::timeout, this, &CallbackKeeper::archiveNow);
}

bool CallbackKeeper::load()
{
    const bool ok = m_book.load();
    // These ids left the list during load, and their retained states are cleared at the next start
    // of publishing.
    for (const QString &id : m_book.movedAtLoad())
        m_cleared.insert(id);
    if (!ok)
        Q_EMIT refusalLogged(K::LoadFailed.arg(m_book.errorString()));
    return ok;
}

void CallbackKeeper::subscribe()
{
    m_client.subscribe(m_topics.allCallbackRequests(), 1);
}

bool CallbackKeeper::knownDeskShape(const QString &clientId)
{
    static const QRegularExpression shape(QStringLiteral(
        "^(?:duvcid-mesa-[0-9a-f]{10}|duvcid-navegador-[0-9a-f]{10}|duvcid-estacao-[0-9a-f]{1,8})$"));
    return shape.match(clientId).hasMatch();
}

int CallbackKeeper::refused(CallbackBook::Refusal kind) const
{
    // Queue overflow is counted only under Flood.
    return m_book.refused(kind) + (kind == CallbackBook::Refusal::Flood ? m_overflow : 0);
}

int CallbackKeeper::refusedTotal() const
{
    return m_book.refusedTotal() + m_overflow;
}

QList<CallbackItem> CallbackKeeper::itemsOfNumber(const QString &number, int max) const
{
    return m_book.itemsOfNumber(number, max);
}

void CallbackKeeper::startPublishing()
{
    m_publishing = true;
    m_dropping = false;
    // The broker may have come back without its retained store: the whole list again.
    for (const CallbackItem &item : m_book.items())
        publishItem(item);
    // Ids archived now join those archived while offline, so one clearItems call covers both.
    for (const QString &id : m_book.archiveOld())
        m_cleared.insert(id);
    // Handed to the connection, which keeps them until the broker has them.
    clearItems(QStringList(m_cleared.cbegin(), m_cleared.cend()));
    m_cleared.clear();
    // Not restarted when already running, since start() would reset the hour count.
    if (!m_archive.isActive())
        m_archive.start();
    // Requests that came before publishing began are applied from here on.
    if (!m_queue.empty())
        m_turn.start();
}

void CallbackKeeper::stopPublishing(bool drop)
{
    m_publishing = false;
    m_dropping = drop;
    m_turn.stop();
    // A lost connection keeps the queue for the next start. Standing back empties it.
    if (drop)
        m_queue.clear();
}

void CallbackKeeper::takeRequest(const QString &desk, const QByteArray &payload)
{
    // While dropping, requests are neither queued nor counted.
    if (m_dropping)
        return;
    // At 2000 waiting, the 2001st request is counted in m_overflow and refused without an answer.
    if (int(m_queue.size()) >= MaxWaiting) {
        // Not even read: the desk has been told of its flood by the requests before.
        ++m_overflow;
        Q_EMIT refusalsChanged(refusedTotal());
        return;
    }
    m_queue.push_back({desk, payload});
    // While not publishing, the request only waits; startPublishing starts the timer.
    if (m_publishing && !m_turn.isActive())
        m_turn.start();
}

void CallbackKeeper::applyWaiting()
{
    // At most PerTurn requests per turn, stopping early if publishing stopped.
    for (int i = 0; i < PerTurn && !m_queue.empty() && m_publishing; ++i) {
        const Waiting next = std::move(m_queue.front());
        m_queue.pop_front();
        handle(m_book.apply(next.desk, next.payload));
    }
    // Stopped when idle so a zero-interval timer does not spin.
    if (m_queue.empty() || !m_publishing)
        m_turn.stop();
}

void CallbackKeeper::handle(const CallbackBook::Outcome &out)
{
    if (out.changed)
        publishItem(out.item);
    // The answer goes to the desk's own topic, not retained.
    if (out.answer && !out.desk.isEmpty())
        m_client.publish(m_topics.callbackAnswer(out.desk), out.answerPayload(), 1, false);
    if (!out.ok) {
        logRefusal(out);
        Q_EMIT refusalsChanged(refusedTotal());
    }
}

void CallbackKeeper::callArrived(const QString &number, const QDateTime &when)
{
    // Saved now even while not publishing: the next connection publishes the whole list.
    for (const CallbackItem &item : m_book.callArrived(number, when))
        if (m_publishing)
            publishItem(item);
}

void CallbackKeeper::archiveNow()
{
    const QStringList old = m_book.archiveOld();
    if (m_publishing)
        clearItems(old);
    else
        for (const QString &id : old)
            m_cleared.insert(id);
}

void CallbackKeeper::publishItem(const CallbackItem &item)
{
    // Retained, so a desk that subscribes later still receives the current state.
    m_client.publish(m_topics.callbackItem(item.id), item.encode(), 1, true);
}

void CallbackKeeper::clearItems(const QStringList &ids)
{
    // An empty retained message removes the state from the broker and tells the desks.
    for (const QString &id : ids)
        m_client.publish(m_topics.callbackItem(id), QByteArray(), 1, true);
}

QString CallbackKeeper::kindText(CallbackBook::Refusal kind)
{
    switch (kind) {
    case CallbackBook::Refusal::Malformed:
        return K::Malformed;
    case CallbackBook::Refusal::NoteTooLong:
        return K::NoteTooLong;
    case CallbackBook::Refusal::UnknownDesk:
        return K::UnknownDesk;
    case CallbackBook::Refusal::UnknownItem:
        return K::UnknownItem;
    case CallbackBook::Refusal::Flood:
        return K::Flood;
    case CallbackBook::Refusal::Conflict:
        return K::Conflict;
    case CallbackBook::Refusal::NotSaved:
        return K::NotSaved;
    }
    return K::Malformed;
}

void CallbackKeeper::logRefusal(const CallbackBook::Outcome &out)
{
    // One time slot per refusal kind, indexed by the kind's value.
    QDateTime &last = m_lastLog[size_t(out.refusal)];
    const QDateTime now = m_clock.now();
    // A clock set back logs again rather than never.
    if (last.isValid() && last <= now && last.secsTo(now) < LogIntervalSecs)
        return;
    last = now;
    // The desk is whatever a client put in its topic: one short line in the log.
    QString desk = out.desk.left(64);
    // Control and line-separator characters become '?', so the entry stays on one line.
    for (QChar &c : desk)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            c = u'?';
    Q_EMIT refusalLogged(
        K::RefusalLog.arg(kindText(out.refusal), desk, out.reason).arg(refused(out.refusal)));
}
