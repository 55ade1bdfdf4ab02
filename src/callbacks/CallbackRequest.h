#pragma once

#include "callbacks/CallbackItem.h"

#include <QByteArray>
#include <QString>

// A desk's request to the callback list, on "<prefix>/callbacks/<client id>/request". Every
// request names the desk (its client id, which must be the one of the topic, and the name
// people see); "request" is the desk's own id for it, sent back with a refusal.
//
//   {"v":1,"op":"mark","desk":"duvcid-mesa-ab12","desk_name":"Bia","request":"r1",
//    "call":{"station":"Recepcao","event_id":"Recepcao:9f3a1c2e:42","number":"1133334444",
//            "name":"Fulano","time":"2026-12-05T14:07:00.000-03:00"},"note":"quer orçamento"}
//   {"v":1,"op":"take","desk":…,"desk_name":…,"item":"1f2e3d4c-7"}
//   {"v":1,"op":"done","desk":…,"desk_name":…,"item":"1f2e3d4c-7","result":"spoke","note":""}
//   {"v":1,"op":"give_back","desk":…,"desk_name":…,"item":"1f2e3d4c-7"}
//   {"v":1,"op":"message","desk":…,"desk_name":…,"to":"duvcid-mesa-cd34","to_name":"Ana","text":"…"}
//   {"v":1,"op":"read","desk":…,"desk_name":…,"item":"1f2e3d4c-8"}
//
// "request", "note" (mark, done), "to" and "to_name" (message, "" for every desk) may be left
// out. "result" is spoke, no_answer, wrong_number or note (the note is then the result).
struct CallbackRequest {
    static constexpr int Version = 1;
    static constexpr qsizetype MaxPayload = 8 * 1024;
    static constexpr int MaxNote = 500; // characters
    static constexpr int MaxName = 64; // a desk's name
    static constexpr int MaxText = 256; // ids and the call's texts

    enum class Op { Mark, Take, Done, GiveBack, Message, Read };

    Op op = Op::Mark;
    QString desk;
    QString deskName;
    QString requestId;
    QString item; // take, done, give_back, read
    CallbackItem::Call call; // mark
    QString note; // mark and done: the note; message: the text
    CallbackItem::Result result = CallbackItem::Result::None; // done
    QString to; // message
    QString toName;

    QByteArray encode() const;
    static QString opName(Op op);
};

// What reading a payload gave: the request, or why it was refused (CallbackMessages).
struct CallbackRequestDecode {
    bool ok = false;
    CallbackRequest request;
    QString error;
    // The limit on notes, counted apart from other malformed requests.
    bool noteTooLong = false;

    static CallbackRequestDecode decode(const QByteArray &payload);
};
