/*
 * Builds and checks the office network's topic names from one prefix and a station name, and reads
 * desks' client ids back out of request topics. One character rule cleans station names and
 * rejects bad prefixes, and discovery ids narrow the name further to plain ASCII.
 */
#include "office/OfficeTopics.h"

namespace {

// A character that cannot stand inside one topic level: both wildcards, the level separator,
// control characters and NUL.
bool forbiddenInLevel(QChar c)
{
    return c == u'+' || c == u'#' || c == u'/' || c.category() == QChar::Other_Control || c == QChar(0);
}

} // namespace

QString OfficeTopics::sanitizeStationName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name)
        out += forbiddenInLevel(c) ? QChar(u'_') : c;
    // Trimmed after the replacement, so a name of only "/" becomes "_" and stays, while a name of
    // only blanks ends empty and gets "estacao".
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("estacao") : out;
}

QString OfficeTopics::defaultPrefix(const QString &stationName)
{
    return QStringLiteral("duvcid/") + sanitizeStationName(stationName);
}

bool OfficeTopics::validPrefix(const QString &prefix)
{
    if (prefix.isEmpty() || prefix.startsWith(u'/') || prefix.endsWith(u'/')
        || prefix.contains(QStringLiteral("//")))
        return false;
    // "/" passes here because a prefix may span several levels; the checks above already refused
    // empty levels.
    for (const QChar c : prefix) {
        if (c != u'/' && forbiddenInLevel(c))
            return false;
    }
    // The broker reserves topics beginning with "$" for itself.
    return !prefix.startsWith(u'$');
}

OfficeTopics::OfficeTopics(const QString &prefix, const QString &stationName)
    : m_prefix(validPrefix(prefix.trimmed()) ? prefix.trimmed() : defaultPrefix(stationName))
    , m_station(sanitizeStationName(stationName))
{
}

QString OfficeTopics::objectId() const
{
    QString id;
    for (const QChar c : m_station) {
        // Discovery accepts only [a-zA-Z0-9_-] in its node and object ids.
        const char16_t u = c.unicode();
        // Example: the station "Sala 2" gives "duvcid_Sala_2"; an accented letter becomes "_" too.
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
            || u == u'_' || u == u'-';
        id += plain ? c : QChar(u'_');
    }
    return QStringLiteral("duvcid_") + id;
}

QString OfficeTopics::lastCallerDiscovery() const
{
    return DiscoveryRoot + QStringLiteral("/sensor/") + objectId() + QStringLiteral("/last_caller/config");
}

QString OfficeTopics::lineDiscovery(int line) const
{
    return DiscoveryRoot + QStringLiteral("/binary_sensor/") + objectId() + QStringLiteral("/line_")
        + QString::number(line) + QStringLiteral("/config");
}

namespace {

// The client id between "<prefix>/<kind>/" and "/request"; empty when the topic is not so.
QString deskBetween(const QString &topic, const QString &head, const QString &tail)
{
    // The size check refuses an empty id ("p/catchup//request") and a head overlapping the tail
    // ("p/catchup/request", shorter than both together).
    if (!topic.startsWith(head) || !topic.endsWith(tail) || topic.size() <= head.size() + tail.size())
        return {};
    const QString desk = topic.sliced(head.size(), topic.size() - head.size() - tail.size());
    // An id holding "/" spans several levels, so the topic is deeper than a desk's request.
    return desk.contains(u'/') ? QString() : desk;
}

} // namespace

QString OfficeTopics::deskOfRequest(const QString &topic) const
{
    return deskBetween(topic, m_prefix + QStringLiteral("/catchup/"), QStringLiteral("/request"));
}

QString OfficeTopics::deskOfDetailsRequest(const QString &topic) const
{
    return deskBetween(topic, m_prefix + QStringLiteral("/details/"), QStringLiteral("/request"));
}

QString OfficeTopics::deskOfCallbackRequest(const QString &topic) const
{
    const QString desk
        = deskBetween(topic, m_prefix + QStringLiteral("/callbacks/"), QStringLiteral("/request"));
    // "items" is the level of the items' states, never a desk.
    return desk == QStringLiteral("items") ? QString() : desk;
}
