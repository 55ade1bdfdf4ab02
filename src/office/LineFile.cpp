/*
 * Reads, appends to and replaces LF-terminated line files with the Qt file classes, and reports
 * each failure through fail as a status-bar message. read counts only the bytes up to the last LF
 * as lines, so a torn tail is reported but never returned. append undoes a partial write, and
 * replace goes through QSaveFile so the old file stays until the new one is committed.
 */
#include "office/LineFile.h"

#include "office/OfficeMessages.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace LineFile {

namespace {

// Always returns false, so callers can return its result directly; a null error skips the message.
bool fail(QString *error, const QString &message, const QString &path, const QString &reason)
{
    if (error)
        *error = message.arg(QFileInfo(path).fileName(), reason);
    return false;
}

} // namespace

std::optional<Contents> read(const QString &path, QString *error)
{
    Contents out;
    QFile file(path);
    // A missing file gives an empty Contents, not a failure.
    if (!file.exists())
        return out;
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, OfficeMessages::OutboxReadFailed, path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // For "a\nb\nc" the last LF is at index 3, so wholeBytes is 4, torn is true and the lines are
    // "a" and "b"; with no LF at all wholeBytes is 0.
    out.wholeBytes = bytes.lastIndexOf('\n') + 1;
    out.torn = out.wholeBytes < bytes.size();
    for (const QByteArray &line : bytes.first(out.wholeBytes).split('\n')) {
        if (!line.isEmpty())
            out.lines.append(line);
    }
    return out;
}

bool append(const QString &path, const QByteArray &bytes, bool sync, QString *error)
{
    QFile file(path);
    // Unbuffered: a write the disk takes only in part is seen at once and can be cut off.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(error, OfficeMessages::OutboxWriteFailed, path, file.errorString());
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size() && (!sync || ::fsync(file.handle()) == 0))
        return true;
    fail(error, OfficeMessages::OutboxWriteFailed, path, file.errorString());
    // Cut back to the size before the write, so a partial line never stays behind for the next one
    // to be glued to.
    file.resize(before);
    return false;
}

bool replace(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    // flush() checked: commit() alone would not see a failed flush. commit() syncs the new file.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return true;
    fail(error, OfficeMessages::OutboxWriteFailed, path, file.errorString());
    // Discards the temporary file; the old file is left untouched.
    file.cancelWriting();
    return false;
}

} // namespace LineFile
