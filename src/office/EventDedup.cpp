#include "office/EventDedup.h"

#include "common/ProgramDir.h"
#include "office/OfficeMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// "<station>:<sequence>": the station is everything before the last colon.
QString stationOf(const QString &eventId)
{
    const qsizetype colon = eventId.lastIndexOf(u':');
    return colon < 0 ? QString() : eventId.first(colon);
}

} // namespace

EventDedup::EventDedup(QString appDir, int perStation)
    : m_path(appDir.isEmpty() ? QString() : programFile(appDir, FileName))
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
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = OfficeMessages::OutboxReadFailed.arg(QFileInfo(m_path).fileName(), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    for (const QByteArray &line : bytes.first(end).split('\n')) {
        if (!line.isEmpty())
            remember(QString::fromUtf8(line));
    }
    // Rewritten at once when it holds a torn last line (the next id would be glued to it) or ids
    // beyond the limit.
    if (end < bytes.size() || m_ids.size() < bytes.count('\n'))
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
    QFile file(m_path);
    const QByteArray line = eventId.toUtf8() + '\n';
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        && file.write(line) == line.size())
        ++m_fileLines;
    else
        m_error = OfficeMessages::OutboxWriteFailed.arg(QFileInfo(m_path).fileName(), file.errorString());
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
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush()
        && file.commit()) {
        m_fileLines = m_ids.size();
        return true;
    }
    m_error = OfficeMessages::OutboxWriteFailed.arg(QFileInfo(m_path).fileName(), file.errorString());
    file.cancelWriting();
    return false;
}
