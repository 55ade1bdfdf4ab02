#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Which installation of a station publishes under a prefix: retained on "<prefix>/station", so
// a desk shows only that installation's calls, and a second station of the same name sees the
// first before it publishes anything.
//
//   {"v":2,"station":"Recepcao","installation":"4b1d9e0c7a2f5d31","series":"9f3a1c2e",
//    "since":"2026-12-05T08:00:00.000-03:00"}
struct StationIdentity {
    static constexpr qsizetype MaxPayload = 4096;

    QString station;
    QString installation;
    // The series of this run's event ids.
    QString series;
    QDateTime since;

    QByteArray encode() const;
    // Nothing for a payload that is not one (an empty retained message clears the topic).
    static std::optional<StationIdentity> decode(const QByteArray &payload);
};
