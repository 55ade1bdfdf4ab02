#include "office/EventDedup.h"

#include "common/ProgramDir.h"
#include "office/LineFile.h"

namespace {

// "<station>:<sequence>": the station is everything before the last colon.
QString stationOf(const QString &eventId)
{
    const qsizetype colon = eventId.lastIndexOf(u':');
    return colon < 0 ? QString() : eventId.first(colon);
}

} // namespace

EventDedup::EventDedup(QString appDir, int perStation, const QString &fileName)
    : m_path(appDir.isEmpty() ? QString() : programFile(appDir, fileName))
    , m_perStation(qMax(1, perStation))
{
}

bool EventDedup::load()
{
    m_order.clear();
    m_ids.clear();
    m_fileLines = 0;
    m_error.clear();
    if (m_path.isEmpty())
        return true;
    const auto contents = LineFile::read(m_path, &m_error);
    if (!contents)
        return false;
    for (const QByteArray &line : contents->lines)
        remember(QString::fromUtf8(line));
    // Rewritten at once when it holds a torn last line (the next id would be glued to it) or ids
    // beyond the limit.
    if (contents->torn || m_ids.size() < contents->lines.size())
        return rewrite();
    m_fileLines = m_ids.size();
    return true;
}

bool EventDedup::seen(const QString &eventId) const
{
    return m_ids.contains(eventId);
}

bool EventDedup::remember(const QString &eventId)
{
    if (m_ids.contains(eventId))
        return false;
    std::deque<QString> &order = m_order[stationOf(eventId)];
    order.push_back(eventId);
    m_ids.insert(eventId);
    while (qsizetype(order.size()) > m_perStation) {
        m_ids.remove(order.front());
        order.pop_front();
    }
    return true;
}

bool EventDedup::accept(const QString &eventId)
{
    if (eventId.isEmpty() || eventId.contains(u'\n') || !remember(eventId))
        return false;
    if (m_path.isEmpty())
        return true;
    // The file holds every id taken since the last rewrite; it is cut back to the kept ones when
    // it has grown to twice their number.
    if (m_fileLines + 1 > 2 * qMax<qsizetype>(m_ids.size(), m_perStation)) {
        rewrite();
        return true;
    }
    if (LineFile::append(m_path, eventId.toUtf8() + '\n', false, &m_error))
        ++m_fileLines;
    // Taken even when it could not be kept on disk: the desk still shows the call once in this run.
    return true;
}

bool EventDedup::rewrite()
{
    QByteArray bytes;
    for (auto it = m_order.cbegin(); it != m_order.cend(); ++it) {
        for (const QString &id : it.value())
            bytes += id.toUtf8() + '\n';
    }
    if (!LineFile::replace(m_path, bytes, &m_error))
        return false;
    m_fileLines = m_ids.size();
    return true;
}
