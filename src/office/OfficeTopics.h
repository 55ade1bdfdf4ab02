#pragma once

#include <QString>

// Every topic of the office network, built from one prefix (default "duvcid/<station name>"),
// and the payloads of the status and line topics. Nothing else assembles a topic.
class OfficeTopics
{
public:
    static inline const QString Online = QStringLiteral("online");
    static inline const QString Offline = QStringLiteral("offline");
    static inline const QString Busy = QStringLiteral("busy");
    static inline const QString Free = QStringLiteral("free");
    static inline const QString DiscoveryRoot = QStringLiteral("homeassistant");
    // The lines a device can report; anything else on a line topic is ignored.
    static constexpr int FirstLine = 1;
    static constexpr int LastLine = 40;

    // The station name as a single topic level: the wildcards + and #, the level separator /
    // and control characters become "_", blanks at the ends go; an empty result is "estacao".
    static QString sanitizeStationName(const QString &name);
    // "duvcid/<sanitised station name>".
    static QString defaultPrefix(const QString &stationName);

    // An empty prefix, or one with a wildcard, a control character, an empty level or a "/" at
    // either end, falls back to the default prefix of the station.
    OfficeTopics(const QString &prefix, const QString &stationName);

    QString prefix() const { return m_prefix; }
    QString station() const { return m_station; }
    QString calls() const { return m_prefix + QStringLiteral("/calls"); }
    QString lastCall() const { return m_prefix + QStringLiteral("/last_call"); }
    QString status() const { return m_prefix + QStringLiteral("/status"); }
    QString line(int line) const { return m_prefix + QStringLiteral("/lines/") + QString::number(line); }
    // The subscription that takes every line state.
    QString allLines() const { return m_prefix + QStringLiteral("/lines/+"); }
    // Retained: which installation of the station publishes under this prefix (StationIdentity).
    QString identity() const { return m_prefix + QStringLiteral("/station"); }
    // A second station of the same name says here that it stands back (not retained).
    QString rival() const { return m_prefix + QStringLiteral("/station/rival"); }
    // A desk asks the station for the calls it is missing, and gets them, under its client id;
    // a broker's ACL can then let each desk write its own request topic and nothing else.
    QString catchUpRequest(const QString &deskId) const
    {
        return m_prefix + QStringLiteral("/catchup/") + deskId + QStringLiteral("/request");
    }
    QString catchUpAnswer(const QString &deskId) const
    {
        return m_prefix + QStringLiteral("/catchup/") + deskId + QStringLiteral("/calls");
    }
    QString allCatchUpRequests() const { return catchUpRequest(QStringLiteral("+")); }
    // The desk of a request topic; empty when the topic is not one.
    QString deskOfRequest(const QString &topic) const;
    // A desk asks the station about one caller (notes, last calls) and gets the answer here.
    QString detailsRequest(const QString &deskId) const
    {
        return m_prefix + QStringLiteral("/details/") + deskId + QStringLiteral("/request");
    }
    QString detailsAnswer(const QString &deskId) const
    {
        return m_prefix + QStringLiteral("/details/") + deskId + QStringLiteral("/answer");
    }
    QString allDetailsRequests() const { return detailsRequest(QStringLiteral("+")); }
    QString deskOfDetailsRequest(const QString &topic) const;

    // The callback list: desks send requests under their client id; the station keeps each
    // item's state retained under its id and sends a refusal back on the desk's answer topic.
    QString callbackRequest(const QString &deskId) const
    {
        return m_prefix + QStringLiteral("/callbacks/") + deskId + QStringLiteral("/request");
    }
    QString callbackAnswer(const QString &deskId) const
    {
        return m_prefix + QStringLiteral("/callbacks/") + deskId + QStringLiteral("/answer");
    }
    QString allCallbackRequests() const { return callbackRequest(QStringLiteral("+")); }
    QString callbackItem(const QString &itemId) const
    {
        return m_prefix + QStringLiteral("/callbacks/items/") + itemId;
    }
    QString allCallbackItems() const { return callbackItem(QStringLiteral("+")); }
    // The desk of a callback request topic; empty when the topic is not one.
    QString deskOfCallbackRequest(const QString &topic) const;

    // The object id that names this station in discovery topics and unique ids: the sanitised
    // name reduced to letters, digits, "_" and "-".
    QString objectId() const;
    QString lastCallerDiscovery() const;
    QString lineDiscovery(int line) const;

    static bool validPrefix(const QString &prefix);

private:
    QString m_prefix;
    QString m_station;
};
