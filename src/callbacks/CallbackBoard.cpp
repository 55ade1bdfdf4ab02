/*
 * Mirrors the station's callback list for one desk. Retained state messages fill a map keyed by
 * item id, and the queries derive what the desk shows and counts from that map. Each request is
 * stamped with this desk's id, name and a running number, checked by decoding its own payload, and
 * then handed to the sender. The broker constructor wires the MQTT client to onMessage; the other
 * constructor takes a sender and gets states and answers through direct calls.
 */
#include "callbacks/CallbackBoard.h"

#include "callbacks/CallbackMessages.h"
#include "mqtt/MqttClient.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Items asked at the same time are ordered by id, so the order is the same on every call even
// though the map's iteration order is not fixed.
bool olderFirst(const CallbackItem &a, const CallbackItem &b)
{
    if (a.askedAt != b.askedAt)
        return a.askedAt < b.askedAt;
    return a.id < b.id;
}

} // namespace

CallbackBoard::CallbackBoard(
    MqttClient &client, OfficeTopics topics, QString deskId, QString deskName, QObject *parent)
    : CallbackBoard(
        std::move(topics), std::move(deskId), std::move(deskName),
        [&client](const QString &topic, const QByteArray &payload) {
            return client.publish(topic, payload, 1, false) >= 0;
        },
        parent)
{
    // Members are used here because the topics and desk id parameters were moved from by the
    // delegated constructor.
    client.subscribe(m_topics.allCallbackItems(), 1);
    client.subscribe(m_topics.callbackAnswer(m_deskId), 1);
    connect(&client, &MqttClient::messageReceived, this, &CallbackBoard::onMessage);
}

CallbackBoard::CallbackBoard(
    OfficeTopics topics, QString deskId, QString deskName, Sender sender, QObject *parent)
    : QObject(parent)
    , m_topics(std::move(topics))
    , m_deskId(std::move(deskId))
    , m_deskName(std::move(deskName))
    , m_sender(std::move(sender))
{
}

void CallbackBoard::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    Q_UNUSED(retained);
    // An empty id gives the topic prefix shared by all items; the rest of a matching topic is the
    // item's id.
    const QString itemsPrefix = m_topics.callbackItem(QString());
    if (topic.startsWith(itemsPrefix))
        return takeState(topic.mid(itemsPrefix.size()), payload);
    if (topic == m_topics.callbackAnswer(m_deskId))
        takeAnswer(payload);
}

void CallbackBoard::takeState(const QString &itemId, const QByteArray &payload)
{
    const auto found = m_items.constFind(itemId);
    // The old state is copied before the map changes, so the signals can carry it.
    std::optional<CallbackItem> before;
    if (found != m_items.cend())
        before = *found;
    // An empty payload removes the item; an id not in the map gives no signals.
    if (payload.isEmpty()) {
        if (!before)
            return;
        m_items.remove(itemId);
        Q_EMIT itemRemoved(itemId);
        Q_EMIT listChanged();
        return;
    }
    const std::optional<CallbackItem> item = CallbackItem::decode(payload);
    // A state under another item's topic is as wrong as one that cannot be read.
    if (!item || item->id != itemId) {
        // Unreadable or mismatched states only raise droppedCount.
        ++m_dropped;
        return;
    }
    // Identical states give no signals, so a resubscription does not repeat them.
    if (before && *before == *item)
        return; // the same state again, as at every new subscription
    m_items.insert(itemId, *item);
    Q_EMIT itemChanged(*item, before);
    // Only a new item is announced as a message, so later changes to the same message do not
    // announce it again.
    if (unreadHere(*item) && !before)
        Q_EMIT messageArrived(*item);
    Q_EMIT listChanged();
}

void CallbackBoard::takeAnswer(const QByteArray &payload)
{
    // A payload that is not a JSON object gives an empty object, whose missing version reads as 0
    // and is dropped unless it equals Version.
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    if (o.value(QStringLiteral("v")).toInt() != CallbackRequest::Version) {
        ++m_dropped;
        return;
    }
    const QString request = o.value(QStringLiteral("request")).toString();
    const QString item = o.value(QStringLiteral("item")).toString();
    // A missing "ok" reads as false and is reported as a refusal.
    if (o.value(QStringLiteral("ok")).toBool())
        Q_EMIT accepted(request, item);
    else
        Q_EMIT refused(request, item, o.value(QStringLiteral("reason")).toString());
}

QString CallbackBoard::send(CallbackRequest request)
{
    request.desk = m_deskId;
    request.deskName = m_deskName;
    // Request ids count up from 1 for each board; answers come on this desk's own topic.
    request.requestId = QString::number(++m_nextRequest);
    const QByteArray payload = request.encode();
    // What the station would refuse is said here, before anything leaves the desk.
    const CallbackRequestDecode check = CallbackRequestDecode::decode(payload);
    if (!check.ok) {
        Q_EMIT requestFailed(check.error);
        return {};
    }
    // With no sender, or a sender that returns false, the request fails and the id is not
    // returned.
    if (!m_sender || !m_sender(m_topics.callbackRequest(m_deskId), payload)) {
        Q_EMIT requestFailed(CallbackMessages::NotSent);
        return {};
    }
    return request.requestId;
}

QString CallbackBoard::mark(const CallbackItem::Call &call, const QString &note)
{
    CallbackRequest r;
    r.op = CallbackRequest::Op::Mark;
    r.call = call;
    r.note = note;
    return send(std::move(r));
}

QString CallbackBoard::take(const QString &itemId)
{
    CallbackRequest r;
    r.op = CallbackRequest::Op::Take;
    r.item = itemId;
    return send(std::move(r));
}

QString CallbackBoard::done(const QString &itemId, CallbackItem::Result result, const QString &note)
{
    CallbackRequest r;
    r.op = CallbackRequest::Op::Done;
    r.item = itemId;
    r.result = result;
    r.note = note;
    return send(std::move(r));
}

QString CallbackBoard::giveBack(const QString &itemId)
{
    CallbackRequest r;
    r.op = CallbackRequest::Op::GiveBack;
    r.item = itemId;
    return send(std::move(r));
}

QString CallbackBoard::sendMessage(const QString &toDesk, const QString &toName, const QString &text)
{
    CallbackRequest r;
    r.op = CallbackRequest::Op::Message;
    r.to = toDesk;
    // A message to every desk carries no recipient name.
    r.toName = toDesk.isEmpty() ? QString() : toName;
    r.note = text;
    return send(std::move(r));
}

QString CallbackBoard::markRead(const QString &itemId)
{
    CallbackRequest r;
    r.op = CallbackRequest::Op::Read;
    r.item = itemId;
    return send(std::move(r));
}

bool CallbackBoard::unreadHere(const CallbackItem &item) const
{
    // A message to every desk or to this one, not written here and not read yet.
    return item.kind == CallbackItem::Kind::Message && item.state == CallbackItem::State::Pending
        && (item.to.isEmpty() || item.to == m_deskId) && item.askedBy != m_deskId;
}

QList<CallbackItem> CallbackBoard::shownItems() const
{
    QList<CallbackItem> callbacks;
    QList<CallbackItem> messages;
    for (const CallbackItem &item : m_items) {
        if (item.kind == CallbackItem::Kind::Callback && item.open())
            callbacks.append(item);
        else if (unreadHere(item))
            messages.append(item);
    }
    std::sort(callbacks.begin(), callbacks.end(), olderFirst);
    std::sort(messages.begin(), messages.end(), olderFirst);
    return callbacks + messages;
}

int CallbackBoard::openCount() const
{
    return int(std::count_if(m_items.cbegin(), m_items.cend(),
        [](const CallbackItem &item) { return item.kind == CallbackItem::Kind::Callback && item.open(); }));
}

int CallbackBoard::unreadCount() const
{
    return int(std::count_if(
        m_items.cbegin(), m_items.cend(), [this](const CallbackItem &item) { return unreadHere(item); }));
}

QList<CallbackItem> CallbackBoard::itemsOfNumber(const QString &number) const
{
    QList<CallbackItem> out;
    // Comparing digits only ignores formatting. An empty digit string returns nothing instead of
    // matching every item without digits.
    const QString digits = CallbackItem::numberDigits(number);
    if (digits.isEmpty())
        return out;
    // Closed callbacks are included here, unlike in itemOfCall and shownItems.
    for (const CallbackItem &item : m_items)
        if (item.kind == CallbackItem::Kind::Callback
            && CallbackItem::numberDigits(item.call.number) == digits)
            out.append(item);
    std::sort(out.begin(), out.end(), olderFirst);
    return out;
}

std::optional<CallbackItem> CallbackBoard::itemOfCall(const QString &eventId) const
{
    // An empty event id matches nothing, so callbacks marked without one never match.
    if (eventId.isEmpty())
        return std::nullopt;
    // If several open callbacks share the event id, the first one in the map's iteration order is
    // returned.
    for (const CallbackItem &item : m_items)
        if (item.kind == CallbackItem::Kind::Callback && item.open() && item.call.eventId == eventId)
            return item;
    return std::nullopt;
}

std::optional<CallbackItem> CallbackBoard::item(const QString &id) const
{
    const auto found = m_items.constFind(id);
    if (found == m_items.cend())
        return std::nullopt;
    return *found;
}

QHash<QString, QString> CallbackBoard::knownDesks() const
{
    QHash<QString, QString> desks;
    // When one id appears with different names, the name seen last in iteration order wins.
    for (const CallbackItem &item : m_items) {
        if (!item.askedBy.isEmpty())
            desks.insert(item.askedBy, item.askedByName);
        if (!item.taker.isEmpty())
            desks.insert(item.taker, item.takerName);
        if (!item.closedBy.isEmpty())
            desks.insert(item.closedBy, item.closedByName);
    }
    // This desk is removed last, so it never appears as a recipient even though it occurs in
    // items.
    desks.remove(m_deskId);
    return desks;
}
