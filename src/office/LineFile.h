#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The small text files of the office network (outbox, journal, seen ids, a desk's progress):
// lines ending in LF, appended as things happen and rewritten whole now and then. A power cut
// can leave the last line without its LF: it is no line, and the next one must not be glued
// to it. Errors are worded for the status bar, with the file's name.
namespace LineFile {

struct Contents {
    QList<QByteArray> lines; // whole lines, without their LF; empty ones left out
    qsizetype wholeBytes = 0; // where the last whole line ends
    bool torn = false; // bytes after the last LF
};

// A missing file has no lines. Nothing, and *error set, when it cannot be read.
std::optional<Contents> read(const QString &path, QString *error);
// Appends bytes (whole lines); one written only in part is cut off again. With sync, they are
// on the disk before it returns.
bool append(const QString &path, const QByteArray &bytes, bool sync, QString *error);
// Puts bytes in place of the file through a temporary file, synced and renamed.
bool replace(const QString &path, const QByteArray &bytes, QString *error);

} // namespace LineFile
