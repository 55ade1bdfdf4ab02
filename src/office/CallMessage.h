#pragma once

#include "calllog/CallEvent.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The JSON payload of "<prefix>/calls" and "<prefix>/last_call": one call as the station saw
// it, with the event id that lets a desk drop a second delivery of the same call, and the
// station's installation, series and sequence that let it see a gap and follow one station.
//
//   {"v":2,"event_id":"Recepcao:9f3a1c2e:42","station":"Recepcao","installation":"4b1d…",
//    "series":"9f3a1c2e","sequence":42,"direction":"received","line":1,
//    "number":"1133334444","number_formatted":"(11) 3333-4444","name":"Fulano",
//    "name_uncertain":false,"phone_record":12,"duration":"--:--:--",
//    "time":"2026-12-05T14:07:00-03:00"}
//
// "name" is "" when the phone book had none, "phone_record" 0 then. Version 1 (the last release)
// lacks "installation", "series" and "sequence"; it is still read.
struct CallMessage {
    static constexpr int Version = 2;
    static constexpr int LegacyVersion = 1;
    static constexpr qsizetype MaxPayload = 64 * 1024;

    QString eventId;
    QString station;
    // Empty in a version 1 message.
    QString installation;
    QString series;
    quint64 sequence = 0;
    CallEvent call;

    // "<station>:<sequence>", the version 1 form.
    static QString makeEventId(const QString &station, quint64 sequence);
    // "<station>:<series>:<sequence>": a series is drawn at random at each start of a station,
    // so no id comes back after a lost outbox, a reinstallation or a copied folder.
    static QString makeEventId(const QString &station, const QString &series, quint64 sequence);

    // An installation or series: lower-case hexadecimal, 1 to 32 digits.
    static bool validToken(const QString &token);
    // A fresh random one from the system's generator.
    static QString newToken(int hexDigits);

    bool legacy() const { return series.isEmpty(); }
    QByteArray encode() const;
};

// What decoding a payload gave: the message, or the reason it was refused.
struct CallMessageDecode {
    bool ok = false;
    CallMessage message;
    QString error;

    static CallMessageDecode decode(const QByteArray &payload);
    static CallMessageDecode decode(const QJsonObject &object);
};
