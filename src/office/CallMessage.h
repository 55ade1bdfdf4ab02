#pragma once

#include "calllog/CallEvent.h"

#include <QByteArray>
#include <QString>

// The JSON payload of "<prefix>/calls" and "<prefix>/last_call": one call as the station saw
// it, with the event id that lets a desk drop a second delivery of the same call.
//
//   {"v":1,"event_id":"Recepcao:42","station":"Recepcao","direction":"received","line":1,
//    "number":"1133334444","number_formatted":"(11) 3333-4444","name":"Fulano",
//    "name_uncertain":false,"phone_record":12,"duration":"--:--:--",
//    "time":"2026-12-05T14:07:00-03:00"}
//
// "name" is "" when the phone book had none, "phone_record" 0 then.
struct CallMessage {
    static constexpr int Version = 1;
    static constexpr qsizetype MaxPayload = 64 * 1024;

    QString eventId;
    QString station;
    CallEvent call;

    // "<station>:<sequence>": unique as long as the station's sequence only grows.
    static QString makeEventId(const QString &station, quint64 sequence);

    QByteArray encode() const;
};

// What decoding a payload gave: the message, or the reason it was refused.
struct CallMessageDecode {
    bool ok = false;
    CallMessage message;
    QString error;

    static CallMessageDecode decode(const QByteArray &payload);
};
