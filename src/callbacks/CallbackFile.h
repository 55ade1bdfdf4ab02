#pragma once

#include "callbacks/CallbackItem.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The station's callback list on disk: "callbacks.txt" in the program folder, UTF-8, one line
// per applied change, fields separated by one tab, each line ending in LF:
//   B <book> <last serial>   the list's own 8-digit id and the last item number handed out;
//                            the first line, written when the file is made or compacted
//   I <item JSON>            an item's whole state after a change (CallbackItem::encode);
//                            a later line of the same id replaces an earlier one
// Each line is appended and synced before the change counts; a line a power cut left without
// its LF is cut off at the next load. Compaction writes one I line per item to a new file and
// renames it over the old one. Closed items past their time go to "callbacks-YYYYMM.txt" (the
// month they were closed in), as I lines, before they leave callbacks.txt; an item already in
// its month's file is not written there twice, so a move cut short is finished by the next one.
class CallbackFile
{
public:
    static inline const QString FileName = QStringLiteral("callbacks.txt");

    // Every write, so that a test can kill the writer before each one.
    enum class Step { Append, Sync, ArchiveAppend, ArchiveSync, ReplaceWrite, ReplaceCommit };
    using FaultHook = std::function<void(Step)>;
    static void setFaultHook(FaultHook hook);

    struct Contents {
        QString book; // empty when the file has no B line (a new list)
        quint64 lastSerial = 0;
        QList<CallbackItem> items; // the last state of each id, in the order ids first appear
        int lines = 0; // I lines read, for deciding when to compact
    };

    explicit CallbackFile(const QString &appDir);

    // A missing file is an empty list. Nothing when it cannot be read, or its torn last line
    // cannot be cut off. Lines that do not read as an item are skipped.
    std::optional<Contents> load();
    bool append(const CallbackItem &item);
    // The whole list in place of the file (B line, then the items), atomically.
    bool rewrite(const QString &book, quint64 lastSerial, const QList<CallbackItem> &items);
    // Appends closed items to their months' files, skipping ids a file already holds.
    bool archive(const QList<CallbackItem> &items);

    // "callbacks-202612.txt" for any day of December 2026.
    static QString archiveName(const QDate &month);
    // The items kept in a month's file, as they were moved there; nothing when it cannot be read.
    static std::optional<QList<CallbackItem>> readArchive(const QString &path);

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    bool appendLines(const QString &path, const QByteArray &lines, Step write, Step sync);
    bool fail(const QString &message, const QString &path, const QString &reason);

    QString m_appDir;
    QString m_path;
    QString m_error;
};
