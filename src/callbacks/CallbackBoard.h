#pragma once

#include "callbacks/CallbackItem.h"
#include "callbacks/CallbackRequest.h"
#include "office/OfficeTopics.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class MqttClient;

// The office's callback list as one desk shows it. The station keeps the list; a desk only sends
// requests and shows the states the station publishes, retained, so a desk that was away gets the
// whole list again when it subscribes. Built on the desk's (or the station's) broker connection,
// under its client id and the name people see.
class CallbackBoard final : public QObject
{
    Q_OBJECT
public:
    // Subscribes to every item's state and to this desk's answers; the client renews both on
    // each connection.
    CallbackBoard(
        MqttClient &client, OfficeTopics topics, QString deskId, QString deskName, QObject *parent = nullptr);
    // Without a connection: states and answers come through takeState/takeAnswer and requests
    // go to the sender (a test, a benchmark).
    using Sender = std::function<bool(const QString &topic, const QByteArray &payload)>;
    CallbackBoard(
        OfficeTopics topics, QString deskId, QString deskName, Sender sender, QObject *parent = nullptr);

    QString deskId() const { return m_deskId; }
    QString deskName() const { return m_deskName; }
    const OfficeTopics &topics() const { return m_topics; }

    // Requests to the station. Each returns the request's id, or an empty string when it could
    // not be handed to the connection (the reason is then in requestFailed). Checked here first
    // as the station would, so a note over the limit never leaves the desk.
    QString mark(const CallbackItem::Call &call, const QString &note = {});
    QString take(const QString &itemId);
    QString done(const QString &itemId, CallbackItem::Result result, const QString &note = {});
    QString giveBack(const QString &itemId);
    // toDesk empty: every desk.
    QString sendMessage(const QString &toDesk, const QString &toName, const QString &text);
    QString markRead(const QString &itemId);

    // What the desk shows: open callbacks, then the unread messages for this desk or all, each
    // group oldest first.
    QList<CallbackItem> shownItems() const;
    // Pending and taken callbacks: the status bar's count.
    int openCount() const;
    // Unread messages for this desk or all.
    int unreadCount() const;
    // Every callback of a number (same digits) the station still publishes, oldest first.
    QList<CallbackItem> itemsOfNumber(const QString &number) const;
    // The open callback of this call, if one was marked.
    std::optional<CallbackItem> itemOfCall(const QString &eventId) const;
    std::optional<CallbackItem> item(const QString &id) const;
    // Every item the station publishes, in no order.
    QList<CallbackItem> allItems() const { return m_items.values(); }
    // The desks seen in items (client id to name), for the messages' "Para:" list.
    QHash<QString, QString> knownDesks() const;

    // A state as the station publishes it on "<prefix>/callbacks/items/<id>"; an empty payload
    // removes the item. Malformed states are counted and ignored.
    void takeState(const QString &itemId, const QByteArray &payload);
    // The station's answer to one of this desk's requests.
    void takeAnswer(const QByteArray &payload);
    int droppedCount() const { return m_dropped; }

Q_SIGNALS:
    // An item appeared or its state changed (before: its state as it was, nothing if new).
    void itemChanged(const CallbackItem &item, const std::optional<CallbackItem> &before);
    void itemRemoved(const QString &id);
    // shownItems() or the counts changed.
    void listChanged();
    // A message for this desk or all arrived (not one this desk wrote, not one already read).
    void messageArrived(const CallbackItem &item);
    // The station refused a request of this desk: its id, the item it named and why.
    void refused(const QString &requestId, const QString &itemId, const QString &reason);
    // The station applied a request of this desk.
    void accepted(const QString &requestId, const QString &itemId);
    // A request could not be sent (a note over the limit, no connection to hand it to).
    void requestFailed(const QString &reason);

private:
    void onMessage(const QString &topic, const QByteArray &payload, bool retained);
    QString send(CallbackRequest request);
    bool unreadHere(const CallbackItem &item) const;

    OfficeTopics m_topics;
    QString m_deskId;
    QString m_deskName;
    Sender m_sender;
    QHash<QString, CallbackItem> m_items;
    quint64 m_nextRequest = 0;
    int m_dropped = 0;
};
