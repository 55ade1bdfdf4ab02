/*
 * Stands in for a broker around one desk's CallbackBoard. The board's send function records, as
 * JSON objects in `sent`, the payloads published to the desk's request topic, and it fails every
 * send while `connected` is false. Tests push station states and answers straight into the board
 * through publish, clear and answer. The static builders derive the item id and the call's event
 * id from a serial, so publishing a new item with the same serial replaces the earlier state of
 * that item.
 */
#pragma once

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackFixtures.h"

#include <QJsonDocument>
#include <QJsonObject>

// A desk's board ("Ana") without a broker: the test publishes the station's states and answers
// and reads the requests the desk sent.
class BoardFixture
{
public:
    // Oldest first; a payload that is not a JSON object is recorded as an empty object.
    QList<QJsonObject> sent;
    bool connected = true;
    CallbackBoard board {OfficeTopics(QString(), QStringLiteral("Recepcao")), CallbackFixtures::Ana,
        QStringLiteral("Ana"), [this](const QString &topic, const QByteArray &payload) {
            if (!connected)
                return false;
            // Sends to any other topic report success but are not recorded.
            if (topic
                == QStringLiteral("duvcid/Recepcao/callbacks/") + CallbackFixtures::Ana
                    + QStringLiteral("/request"))
                sent.append(QJsonDocument::fromJson(payload).object());
            return true;
        }};

    void publish(const CallbackItem &item) { board.takeState(item.id, item.encode()); }
    // An empty payload for the item's id; the wiring tests expect it to drop the item from the
    // board.
    void clear(const CallbackItem &item) { board.takeState(item.id, {}); }
    void answer(const QString &requestId, const QString &itemId, const QString &reason)
    {
        // `ok` is true exactly when no reason is given, so a non-empty reason makes the answer a
        // refusal that carries that reason.
        QJsonObject o {{QStringLiteral("v"), 1}, {QStringLiteral("request"), requestId},
            {QStringLiteral("item"), itemId}, {QStringLiteral("ok"), reason.isEmpty()}};
        if (!reason.isEmpty())
            o.insert(QStringLiteral("reason"), reason);
        board.takeAnswer(QJsonDocument(o).toJson(QJsonDocument::Compact));
    }
    // Gives an empty object when nothing was sent, so field checks fail on their values instead of
    // reading past the end.
    QJsonObject last() const { return sent.isEmpty() ? QJsonObject() : sent.constLast(); }

    // The call is one minute before askedAt. A taker takes it 600 s after askedAt, and Done closes
    // it 3600 s after askedAt with NoAnswer, closed by the taker (blank when there is none).
    static CallbackItem callback(int serial, CallbackItem::State state, QDateTime askedAt,
        const QString &taker = {}, const QString &number = QStringLiteral("1133334444"))
    {
        using namespace CallbackFixtures;
        CallbackItem item;
        item.id = QStringLiteral("1f2e3d4c-%1").arg(serial);
        item.state = state;
        item.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:%1").arg(serial), number,
            QStringLiteral("Fulano"), askedAt.addSecs(-60)};
        item.askedBy = Bia;
        item.askedByName = QStringLiteral("Bia");
        item.askedAt = askedAt;
        if (!taker.isEmpty()) {
            item.taker = taker;
            item.takerName = nameOf(taker);
            item.takenAt = askedAt.addSecs(600);
        }
        if (state == CallbackItem::State::Done) {
            item.result = CallbackItem::Result::NoAnswer;
            item.closedBy = item.taker;
            item.closedByName = item.takerName;
            item.closedAt = askedAt.addSecs(3600);
        }
        return item;
    }

    // A message has no call; an empty `to` leaves toName empty, meaning the message is for every
    // desk.
    static CallbackItem message(int serial, const QString &from, const QString &to, const QString &text,
        QDateTime askedAt = CallbackFixtures::at(5, 8, 0))
    {
        using namespace CallbackFixtures;
        CallbackItem item;
        item.id = QStringLiteral("1f2e3d4c-%1").arg(serial);
        item.kind = CallbackItem::Kind::Message;
        item.askedBy = from;
        item.askedByName = nameOf(from);
        item.askedAt = askedAt;
        item.to = to;
        item.toName = to.isEmpty() ? QString() : nameOf(to);
        item.note = text;
        return item;
    }
};
