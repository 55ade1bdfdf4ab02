#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A desk's request for the calls it is missing, on "<prefix>/catchup/<desk>/request": for each
// series of the followed installation it knows, the highest sequence up to which it holds every
// call. The station answers with every call it keeps that is not covered. With "last" (1 to
// MaxLast) it answers with its last N calls instead, less those covered: a page that opens
// knows no series and only wants what a screen shows.
//
//   {"v":2,"installation":"4b1d9e0c7a2f5d31","have":{"9f3a1c2e":57,"0c44d1aa":1200}}
//   {"v":2,"installation":"4b1d9e0c7a2f5d31","have":{},"last":50}
struct CatchUpRequest {
    static constexpr qsizetype MaxPayload = 16 * 1024;
    static constexpr int MaxSeries = 256;
    static constexpr int MaxLast = 200;

    QString installation;
    QHash<QString, quint64> have;
    // 0: every call not covered.
    int last = 0;

    QByteArray encode() const;
    // Nothing for a payload that is not a request within those limits.
    static std::optional<CatchUpRequest> decode(const QByteArray &payload);
};

// One batch of an answer, on "<prefix>/catchup/<desk>/calls": call messages as the station
// published them. "last" closes this answer; "more" says that calls remain past what one
// answer carries (a day of calls), so the desk asks again.
//
//   {"v":2,"installation":"…","calls":["{\"v\":2,…}",…],"last":true,"more":false}
struct CatchUpAnswer {
    static constexpr qsizetype MaxPayload = 4 * 1024 * 1024;
    static constexpr int CallsPerBatch = 200;

    QString installation;
    QList<QByteArray> calls;
    bool last = false;
    bool more = false;

    QByteArray encode() const;
    static std::optional<CatchUpAnswer> decode(const QByteArray &payload);
};
