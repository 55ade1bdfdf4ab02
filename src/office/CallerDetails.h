#pragma once

#include "callbacks/CallbackItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What a desk asks the station about one caller, on "<prefix>/details/<desk>/request": the
// number as the call carried it. The station keeps the phone book, so only it can tell the
// contact's notes; its journal holds the caller's last calls.
//
//   {"v":2,"installation":"4b1d9e0c7a2f5d31","number":"1133334444"}
struct CallerDetailsRequest {
    static constexpr qsizetype MaxPayload = 1024;
    static constexpr int MaxNumber = 32;

    QString installation;
    QString number;

    QByteArray encode() const;
    // Nothing for a payload that is not a request within those limits, or a number that is not
    // 1 to MaxNumber printable ASCII characters without a quote or a backslash (so it stands in
    // the journal's JSON as it is).
    static std::optional<CallerDetailsRequest> decode(const QByteArray &payload);
};

// The station's answer, on "<prefix>/details/<desk>/answer": the contact's name and notes ("" when
// the number is in no record), its last calls, newest first, as the station published them, and
// its callbacks, the last asked first, as item states (CallbackItem), those moved to the months'
// files too. A station older than the callback list sends no "callbacks": none.
//
//   {"v":2,"installation":"…","number":"1133334444","name":"Padaria","notes":"Entregar às 8h",
//    "calls":["{\"v\":2,…}",…],"callbacks":[{"v":1,"id":"1f2e3d4c-7","kind":"callback",…},…]}
struct CallerDetailsAnswer {
    static constexpr qsizetype MaxPayload = 256 * 1024;
    static constexpr int MaxCalls = 20;
    static constexpr int MaxCallbacks = 20;

    QString installation;
    QString number;
    QString name;
    QString notes;
    QList<QByteArray> calls;
    QList<CallbackItem> callbacks;

    QByteArray encode() const;
    static std::optional<CallerDetailsAnswer> decode(const QByteArray &payload);
};

// The phone book's side of an answer: the contact of a number, its name and notes ("" for none).
struct DetailsContact {
    QString name;
    QString notes;
};
using DetailsContactLookup = std::function<DetailsContact(const QString &number)>;
