/*
 * Shared helpers for the callback tests. Three desk ids have fixed names, and one builder makes
 * December 2026 times at a fixed UTC-3 offset. Request builders start from a base that fills op,
 * desk and desk name, add the fields their op uses and return the encoded bytes. These bytes are
 * what CallbackBook::apply takes in the history test.
 */
#pragma once

#include "callbacks/CallbackRequest.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Requests as desks send them, for the keeper's tests.
namespace CallbackFixtures {

inline const QString Ana = QStringLiteral("duvcid-mesa-a1");
inline const QString Bia = QStringLiteral("duvcid-mesa-b2");
inline const QString Caio = QStringLiteral("duvcid-mesa-c3");

inline QString nameOf(const QString &desk)
{
    // Any id other than Ana's or Bia's, an unknown one included, gets the name Caio.
    return desk == Ana ? QStringLiteral("Ana") : desk == Bia ? QStringLiteral("Bia") : QStringLiteral("Caio");
}

inline QDateTime at(int day, int hour, int minute)
{
    // Every time is in December 2026 at a fixed -3 h offset, so the days and hours compared in the
    // tests do not depend on the machine's time zone.
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), Qt::OffsetFromUTC, -3 * 3600);
}

inline CallbackRequest base(CallbackRequest::Op op, const QString &desk)
{
    CallbackRequest r;
    r.op = op;
    r.desk = desk;
    r.deskName = nameOf(desk);
    return r;
}

inline QByteArray mark(const QString &desk, const QString &number, int sequence, const QString &note = {})
{
    // Every mark uses the same station, caller name and call time of 09:30 on the 5th. Only the
    // number, and the event id built from sequence, change.
    CallbackRequest r = base(CallbackRequest::Op::Mark, desk);
    r.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:%1").arg(sequence), number,
        QStringLiteral("Fulano"), at(5, 9, 30)};
    r.note = note;
    return r.encode();
}

// Take, give back and read carry only the item id besides the base fields, so they share this
// builder.
inline QByteArray onItem(CallbackRequest::Op op, const QString &desk, const QString &item)
{
    CallbackRequest r = base(op, desk);
    r.item = item;
    return r.encode();
}

inline QByteArray take(const QString &desk, const QString &item)
{
    return onItem(CallbackRequest::Op::Take, desk, item);
}

inline QByteArray giveBack(const QString &desk, const QString &item)
{
    return onItem(CallbackRequest::Op::GiveBack, desk, item);
}

inline QByteArray read(const QString &desk, const QString &item)
{
    return onItem(CallbackRequest::Op::Read, desk, item);
}

inline QByteArray done(const QString &desk, const QString &item,
    CallbackItem::Result result = CallbackItem::Result::Spoke, const QString &note = {})
{
    // Without arguments, closing records Result::Spoke and an empty note.
    CallbackRequest r = base(CallbackRequest::Op::Done, desk);
    r.item = item;
    r.result = result;
    r.note = note;
    return r.encode();
}

inline QByteArray message(const QString &desk, const QString &to, const QString &text)
{
    CallbackRequest r = base(CallbackRequest::Op::Message, desk);
    r.to = to;
    // An empty recipient leaves toName empty instead of naming it Caio through nameOf.
    r.toName = to.isEmpty() ? QString() : nameOf(to);
    r.note = text;
    return r.encode();
}

} // namespace CallbackFixtures
