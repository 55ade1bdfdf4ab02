// Keeps the record numbers of the shared phone book tied to the rows and versions they name.
#include "phonedb/ContactNumbering.h"

#include "phonedb/PhoneBookSchema.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The comparator for lower_bound over m_rows, which stays sorted by id.
bool byId(const ContactRow &row, qint64 id)
{
    return row.id < id;
}

} // namespace

bool ContactNumbering::load(QSqlDatabase &db, QString *error)
{
    // Two numbers a row: taken in one piece, which is several times faster than row by row.
    QSqlQuery q(db);
    // ORDER BY id gives the sorted order that target, find, added and follow search with
    // lower_bound.
    if (!q.exec(QStringLiteral("SELECT id, row_version FROM %1 ORDER BY id")
                    .arg(PhoneBookSchema::ContactsTable))) {
        *error = q.lastError().text();
        return false;
    }
    std::vector<ContactRow> rows;
    // The previous count serves as a size hint for the new list.
    rows.reserve(m_rows.size());
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toInt()});
    // An error during the read leaves m_rows and m_loaded as they were, since setRows is not
    // reached.
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        return false;
    }
    setRows(std::move(rows));
    return true;
}

void ContactNumbering::setRows(std::vector<ContactRow> rows)
{
    m_rows = std::move(rows);
    m_loaded = true;
}

ContactNumbering::Target ContactNumbering::target(int n) const
{
    const auto read = m_lastRead.constFind(n);
    if (read == m_lastRead.cend()) {
        // With no read remembered, a number past the known rows is a new record: with 3 rows, n =
        // 4 gives New.
        if (size_t(n) > m_rows.size())
            return {Verdict::New, {}};
        return {Verdict::Row, m_rows[size_t(n - 1)]};
    }
    const ContactRow row = *read;
    // An id of 0 is what rememberBlank stores, so the record was shown blank and a save adds a
    // contact.
    if (row.id == 0)
        return {Verdict::New, {}};
    if (row.version == ContactRow::Gone)
        return {Verdict::Deleted, row};
    // Other desks' additions or deletions renumbered the records since this one was read as
    // n: the number no longer names what was shown.
    const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), row.id, byId);
    // Example: record 2 was read as id 17; another desk's insert of a lower id puts 17 at index 2,
    // which is record 3, so the verdict is Moved. A read row no longer in m_rows at all still
    // comes back as Row, with the id and version that were read.
    if (at != m_rows.cend() && at->id == row.id && at - m_rows.cbegin() != n - 1)
        return {Verdict::Moved, row};
    return {Verdict::Row, row};
}

std::vector<ContactRow>::iterator ContactNumbering::find(qint64 id)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), id, byId);
    return at != m_rows.end() && at->id == id ? at : m_rows.end();
}

void ContactNumbering::added(int n, const std::vector<ContactRow> &made)
{
    for (const ContactRow &row : made) {
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row.id, byId);
        // An id already present, for instance put in by follow from another desk's notice, is not
        // inserted twice.
        if (at == m_rows.end() || at->id != row.id)
            m_rows.insert(at, row);
    }
    if (!made.empty())
        m_lastRead.insert(n, made.back());
}

void ContactNumbering::updated(int n, ContactRow saved)
{
    m_lastRead.insert(n, saved);
    // A row no longer in m_rows is remembered as read but not put back.
    if (const auto it = find(saved.id); it != m_rows.end())
        it->version = saved.version;
}

void ContactNumbering::removed(int n, qint64 id)
{
    if (const auto it = find(id); it != m_rows.end())
        m_rows.erase(it);
    QHash<int, ContactRow> shifted;
    for (auto it = m_lastRead.cbegin(); it != m_lastRead.cend(); ++it) {
        // The deleted record's own read is dropped, and higher numbers shift down one: reads at 2,
        // 3 and 5, with 3 removed, become reads at 2 and 4.
        if (it.key() != n)
            shifted.insert(it.key() > n ? it.key() - 1 : it.key(), it.value());
    }
    m_lastRead = std::move(shifted);
}

// Reads remembered for the row stay, so target still finds them, now absent from m_rows.
bool ContactNumbering::forget(qint64 id)
{
    const auto it = find(id);
    if (it == m_rows.end())
        return false;
    m_rows.erase(it);
    return true;
}

bool ContactNumbering::follow(ContactRow row)
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row.id, byId);
    if (at == m_rows.end() || at->id != row.id) {
        m_rows.insert(at, row);
        return true;
    }
    // A known id counts as a change only when its version differs.
    const bool changed = at->version != row.version;
    at->version = row.version;
    return changed;
}
