#pragma once

#include "phonedb/ContactRowMapping.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <vector>

// Which row of the contacts table record n names: record n is the n-th row by id. Keeps the
// ids and versions as last loaded and the row each record was last read as, so that a change
// goes to the row that was shown and is refused when another desk deleted it or renumbered
// the records since.
class ContactNumbering
{
public:
    // What a change of record n is for.
    enum class Verdict {
        Row, // row
        New, // past the end: a new record
        Deleted, // read as a row another desk had deleted
        Moved, // read as a row that is no longer the n-th
    };
    struct Target {
        Verdict verdict = Verdict::New;
        ContactRow row;
    };

    bool isLoaded() const { return m_loaded; }
    // Reads every id and version from the server (false with its reason in *error: what was
    // loaded before stays).
    bool load(QSqlDatabase &db, QString *error);
    void setRows(std::vector<ContactRow> rows);
    void unload() { m_loaded = false; }

    int size() const { return int(m_rows.size()); }
    // The id of record n, 1 <= n <= size().
    qint64 idAt(int n) const { return m_rows[size_t(n - 1)].id; }

    void rememberRead(int n, ContactRow row) { m_lastRead.insert(n, row); }
    // Record n was shown blank, past the records counted: a save of it adds a contact even
    // when another desk's addition has taken that number since.
    void rememberBlank(int n) { m_lastRead.insert(n, {}); }
    void forgetRead(int n) { m_lastRead.remove(n); }
    bool wasRead(int n) const { return m_lastRead.contains(n); }
    void forgetReads() { m_lastRead.clear(); }

    // The row a change of record n is for: the one last read as n, else the n-th.
    Target target(int n) const;

    // A save of record n made these rows (blanks up to it, then n): kept in id order, since
    // other desks' rows read meanwhile may have come before them.
    void added(int n, const std::vector<ContactRow> &made);
    // A save of record n raised its row to saved.version.
    void updated(int n, ContactRow saved);
    // Another desk deleted row id, or inserted or updated row: in place, as a reload would
    // have them (the rows last read as a number stay, to be found moved).
    // Both say whether anything changed here.
    bool forget(qint64 id);
    bool follow(ContactRow row);
    // Record n, row id, was deleted: the records after it move up one.
    void removed(int n, qint64 id);

private:
    std::vector<ContactRow>::iterator find(qint64 id);

    std::vector<ContactRow> m_rows; // by id
    bool m_loaded = false;
    QHash<int, ContactRow> m_lastRead; // record number -> the row and version read as it
};
