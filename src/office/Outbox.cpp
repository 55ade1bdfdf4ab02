#include "office/Outbox.h"

#include "common/ProgramDir.h"
#include "office/LineFile.h"
#include "office/OfficeMessages.h"

#include <QFile>
#include <QFileInfo>

namespace {

bool clean(QByteArrayView bytes)
{
    return !bytes.contains('\n') && !bytes.contains('\r') && !bytes.contains('\t');
}

} // namespace

Outbox::Outbox(QString appDir, int compactAfter)
    : m_path(programFile(appDir, FileName))
    , m_compactAfter(qMax(1, compactAfter))
{
}

bool Outbox::fail(const QString &message, const QString &reason)
{
    m_error = message.arg(QFileInfo(m_path).fileName(), reason);
    return false;
}

bool Outbox::load()
{
    m_pending.clear();
    m_lastSequence = 0;
    m_acknowledgedLines = 0;
    m_error.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadWrite))
        return fail(OfficeMessages::OutboxReadFailed, file.errorString());
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    // A power cut during an append leaves a line without its end: that call was never
    // acknowledged as kept, and the next line must not be glued to it.
    if (end < bytes.size() && !file.resize(end))
        return fail(OfficeMessages::OutboxWriteFailed, file.errorString());

    for (const QByteArray &line : bytes.first(end).split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 2 && f[0] == "S") {
            bool ok = false;
            const quint64 s = f[1].toULongLong(&ok);
            if (ok)
                m_lastSequence = qMax(m_lastSequence, s);
        } else if (f.size() == 4 && f[0] == "P") {
            bool ok = false;
            const quint64 s = f[1].toULongLong(&ok);
            if (!ok || f[2].isEmpty())
                continue;
            m_lastSequence = qMax(m_lastSequence, s);
            m_pending.append({s, QString::fromUtf8(f[2]), f[3]});
        } else if (f.size() == 2 && f[0] == "A") {
            const QString id = QString::fromUtf8(f[1]);
            m_pending.removeIf([&id](const Entry &e) { return e.eventId == id; });
            ++m_acknowledgedLines;
        }
    }
    return true;
}

bool Outbox::appendLine(const QByteArray &line, bool sync)
{
    return LineFile::append(m_path, line, sync, &m_error);
}

bool Outbox::append(const Entry &entry)
{
    m_error.clear();
    const QByteArray id = entry.eventId.toUtf8();
    if (id.isEmpty() || !clean(id) || !clean(entry.payload))
        return fail(OfficeMessages::OutboxWriteFailed, OfficeMessages::OutboxBadEntry);
    // Synced before it counts: the call must outlive a power cut right after.
    if (!appendLine(
            "P\t" + QByteArray::number(entry.sequence) + '\t' + id + '\t' + entry.payload + '\n', true))
        return false;
    m_lastSequence = qMax(m_lastSequence, entry.sequence);
    m_pending.append(entry);
    return true;
}

bool Outbox::acknowledge(const QString &eventId)
{
    m_error.clear();
    const qsizetype removed = m_pending.removeIf([&eventId](const Entry &e) { return e.eventId == eventId; });
    if (removed == 0)
        return true;
    // A failed rewrite leaves the old file: the acknowledgement is then appended to it.
    if ((m_pending.isEmpty() || m_acknowledgedLines + 1 >= m_compactAfter) && compact())
        return true;
    // Not synced: an acknowledgement lost to a power cut only sends the call again, and desks drop
    // a call they already have.
    if (!appendLine("A\t" + eventId.toUtf8() + '\n', false))
        return false;
    ++m_acknowledgedLines;
    return true;
}

bool Outbox::compact()
{
    QByteArray bytes = "S\t" + QByteArray::number(m_lastSequence) + '\n';
    for (const Entry &e : std::as_const(m_pending))
        bytes += "P\t" + QByteArray::number(e.sequence) + '\t' + e.eventId.toUtf8() + '\t' + e.payload + '\n';
    if (!LineFile::replace(m_path, bytes, &m_error))
        return false;
    m_acknowledgedLines = 0;
    return true;
}
