/*
 * Keeps the callback list as a text file of lines: a "B" line with the book id and last serial,
 * and "I" lines, each with an encoded item; a later line for an id replaces the earlier one.
 * append adds one line and syncs it; rewrite replaces the whole file through QSaveFile; archive
 * appends closed items to one file per closing month, skipping ids already there. A shared fault
 * hook is called before each write and sync step. Every failure leaves its message in m_error,
 * with the file's name and reason.
 */
#include "callbacks/CallbackFile.h"

#include "callbacks/CallbackMessages.h"
#include "common/ProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSaveFile>
#include <QSet>

#include <unistd.h>

namespace {

// A function-level static: one hook shared by every CallbackFile.
CallbackFile::FaultHook &faultHook()
{
    static CallbackFile::FaultHook hook;
    return hook;
}

void step(CallbackFile::Step s)
{
    if (const auto &hook = faultHook())
        hook(s);
}

QByteArray itemLine(const CallbackItem &item)
{
    return "I\t" + item.encode() + '\n';
}

struct Lines {
    QList<QByteArray> whole;
    qsizetype wholeBytes = 0;
    qsizetype size = 0;
};

// The whole lines of a file; a missing file has none.
std::optional<Lines> readLines(QFile &file)
{
    Lines out;
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadWrite))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    out.size = bytes.size();
    out.wholeBytes = bytes.lastIndexOf('\n') + 1;
    for (const QByteArray &line : bytes.first(out.wholeBytes).split('\n'))
        if (!line.isEmpty())
            out.whole.append(line);
    return out;
}

std::optional<CallbackItem> itemOf(const QByteArray &line)
{
    if (!line.startsWith("I\t"))
        return std::nullopt;
    return CallbackItem::decode(line.sliced(2));
}

} // namespace

void CallbackFile::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

CallbackFile::CallbackFile(const QString &appDir)
    : m_appDir(appDir)
    , m_path(programFile(appDir, FileName))
{
}

// Always returns false, so callers can return its result; the message gets the file name first and
// the reason second.
bool CallbackFile::fail(const QString &message, const QString &path, const QString &reason)
{
    m_error = message.arg(QFileInfo(path).fileName(), reason);
    return false;
}

QString CallbackFile::archiveName(const QDate &month)
{
    return QStringLiteral("callbacks-%1.txt").arg(month.toString(QStringLiteral("yyyyMM")));
}

std::optional<CallbackFile::Contents> CallbackFile::load()
{
    m_error.clear();
    Contents out;
    QFile file(m_path);
    const auto lines = readLines(file);
    if (!lines) {
        fail(CallbackMessages::FileReadFailed, m_path, file.errorString());
        return std::nullopt;
    }
    // A power cut during an append leaves a line without its end: that change never counted,
    // and the next line must not be glued to it.
    if (lines->wholeBytes < lines->size && !file.resize(lines->wholeBytes)) {
        fail(CallbackMessages::FileWriteFailed, m_path, file.errorString());
        return std::nullopt;
    }
    // Maps each id to its place in out.items: the first line fixes the order, and the last line
    // gives the content.
    QHash<QString, qsizetype> at;
    for (const QByteArray &line : lines->whole) {
        if (line.startsWith("B\t")) {
            const QList<QByteArray> f = line.split('\t');
            bool ok = false;
            const quint64 serial = f.value(2).toULongLong(&ok);
            const QString book = QString::fromUtf8(f.value(1));
            // A header counts only with exactly three fields, a numeric serial and a book that
            // forms a valid id; if there are several, the last valid book and the highest serial
            // win.
            if (f.size() == 3 && ok && CallbackItem::validId(book + QStringLiteral("-1"))) {
                out.book = book;
                out.lastSerial = qMax(out.lastSerial, serial);
            }
            continue;
        }
        auto item = itemOf(line);
        if (!item)
            continue;
        // Counts every item line, repeats included.
        ++out.lines;
        const auto known = at.constFind(item->id);
        if (known != at.cend()) {
            out.items[known.value()] = std::move(*item);
        } else {
            at.insert(item->id, out.items.size());
            out.items.append(std::move(*item));
        }
    }
    // An item's serial can be ahead of the header's, for example after appends since the last
    // rewrite.
    for (const CallbackItem &item : std::as_const(out.items))
        out.lastSerial = qMax(out.lastSerial, CallbackItem::serialOf(item.id, out.book));
    return out;
}

bool CallbackFile::appendLines(const QString &path, const QByteArray &lines, Step write, Step sync)
{
    QFile file(path);
    // Unbuffered: a write the disk takes only in part is seen at once and can be cut off.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(CallbackMessages::FileWriteFailed, path, file.errorString());
    // The size before writing, so a failed write or sync can cut the file back and leave no
    // partial line.
    const qint64 before = file.size();
    step(write);
    if (file.write(lines) == lines.size()) {
        step(sync);
        if (::fsync(file.handle()) == 0)
            return true;
    }
    fail(CallbackMessages::FileWriteFailed, path, file.errorString());
    file.resize(before);
    return false;
}

bool CallbackFile::append(const CallbackItem &item)
{
    m_error.clear();
    return appendLines(m_path, itemLine(item), Step::Append, Step::Sync);
}

bool CallbackFile::rewrite(const QString &book, quint64 lastSerial, const QList<CallbackItem> &items)
{
    m_error.clear();
    // Header first, then one line per item, so the new file holds no stale lines.
    QByteArray bytes = "B\t" + book.toUtf8() + '\t' + QByteArray::number(lastSerial) + '\n';
    for (const CallbackItem &item : items)
        bytes += itemLine(item);
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        step(Step::ReplaceWrite);
        // flush() checked: commit() alone would not see a failed flush. commit() syncs the new file
        // before it takes the old one's name.
        if (file.write(bytes) == bytes.size() && file.flush()) {
            step(Step::ReplaceCommit);
            if (file.commit())
                return true;
        }
    }
    fail(CallbackMessages::FileWriteFailed, m_path, file.errorString());
    // Leaves the old file in place.
    file.cancelWriting();
    return false;
}

// An unreadable file gives nothing; a partial last line is ignored, but left in the file.
std::optional<QList<CallbackItem>> CallbackFile::readArchive(const QString &path)
{
    QFile file(path);
    const auto lines = readLines(file);
    if (!lines)
        return std::nullopt;
    QList<CallbackItem> out;
    for (const QByteArray &line : lines->whole)
        if (auto item = itemOf(line))
            out.append(std::move(*item));
    return out;
}

bool CallbackFile::archive(const QList<CallbackItem> &items)
{
    m_error.clear();
    // QMap takes the months in order of name; items are grouped by the date they were closed.
    QMap<QString, QList<const CallbackItem *>> byMonth;
    for (const CallbackItem &item : items)
        byMonth[archiveName(item.closedAt.date())].append(&item);
    for (auto month = byMonth.cbegin(); month != byMonth.cend(); ++month) {
        const QString path = programFile(m_appDir, month.key());
        QFile file(path);
        const auto lines = readLines(file);
        if (!lines)
            return fail(CallbackMessages::FileReadFailed, path, file.errorString());
        if (lines->wholeBytes < lines->size && !file.resize(lines->wholeBytes))
            return fail(CallbackMessages::FileWriteFailed, path, file.errorString());
        // Closed before appendLines opens the file again to append.
        file.close();
        QSet<QString> there;
        for (const QByteArray &line : lines->whole)
            if (const auto item = itemOf(line))
                there.insert(item->id);
        QByteArray bytes;
        for (const CallbackItem *item : month.value())
            if (!there.contains(item->id))
                bytes += itemLine(*item);
        // Skipping ids already there means a move repeated after a cut-short one adds nothing
        // twice. The first month that fails stops the move; months already written stay.
        if (!bytes.isEmpty() && !appendLines(path, bytes, Step::ArchiveAppend, Step::ArchiveSync))
            return false;
    }
    return true;
}
