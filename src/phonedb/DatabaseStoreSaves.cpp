// The shared phone book's store saving and deleting one record: the row it is for, its
// statements run away (AwayChange) with the version last read, and the count kept after.
#include "phonedb/DatabasePhoneBookStore.h"

#include "phonedb/PhoneBookSchema.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using AwayChange::Result;

std::optional<ContactRow> DatabasePhoneBookStore::target(int n, Outcome *refused)
{
    *refused = Outcome::Done;
    const ContactNumbering::Target found = m_numbering.target(n);
    switch (found.verdict) {
    case ContactNumbering::Verdict::Row:
        // A row another desk added, which the caller has not counted yet, is no record it could
        // mean: a card saved under that number is a new one, never written over that contact.
        if (!m_numbering.wasRead(n) && n > m_knownCount)
            return std::nullopt;
        return found.row;
    case ContactNumbering::Verdict::New:
        return std::nullopt;
    case ContactNumbering::Verdict::Deleted:
        *refused = refuse(Failure::DeletedElsewhere);
        return std::nullopt;
    case ContactNumbering::Verdict::Moved:
        // The number no longer names what was shown: a save under it is refused.
        *refused = refuse(Failure::ChangedElsewhere);
        return std::nullopt;
    }
    return std::nullopt;
}

AwayChange::Result DatabasePhoneBookStore::away(const AwayChange::Statements &statements)
{
    return AwayChange::run(m_link.params(), statements, &m_awayRunning);
}

bool DatabasePhoneBookStore::awayDone(const Result &result)
{
    if (result.outcome == AwayChange::Outcome::Done)
        return true;
    if (result.outcome == AwayChange::Outcome::Failed)
        m_serverError = result.serverError;
    const AwayChange::Verdict verdict = AwayChange::verdictOf(result, location());
    m_failure = verdict.failure;
    m_error = verdict.message;
    return false;
}

void DatabasePhoneBookStore::counted(qint64 mark)
{
    m_knownCount = m_numbering.size();
    ++m_changes;
    if (m_listens)
        m_changeMark = mark;
}

bool DatabasePhoneBookStore::write(int n, const PhoneRecord &record)
{
    if (n < 1)
        return false;
    const QByteArray bytes = record.toBytes();
    const std::array<QString, PhoneRecord::FieldCount> values = ContactRowMapping::valuesOf(bytes);
    // Which row the record is, from the rows known here; the statement itself runs away.
    std::optional<ContactRow> existing;
    int blanks = 0;
    const bool found = perform([&](QSqlDatabase &db) {
        if (!haveRows(db))
            return Outcome::Failed;
        // Past the rows heard of here: other desks' additions not followed yet come first, or
        // blanks would be made where they are.
        if (n > m_numbering.size() && !catchUp(db))
            return Outcome::Failed;
        Outcome refused;
        existing = target(n, &refused);
        if (refused != Outcome::Done)
            return refused;
        blanks = existing ? 0 : qMax(0, n - 1 - m_numbering.size());
        return Outcome::Done;
    });
    if (!found)
        return false;
    const Result done = away([&](QSqlDatabase &db, Result &r) {
        if (!existing) {
            // Past the end: blank records up to it, then this one, as phone.dat grows.
            QByteArray records(qsizetype(blanks) * PhoneRecord::Size, ' ');
            records.append(bytes);
            if (!db.transaction())
                return AwayChange::failed(r, db.lastError());
            QString error;
            if (!ContactRowMapping::insertRows(db, records, blanks + 1, &r.rows, &error) || !db.commit()) {
                const QSqlError why = error.isEmpty() ? db.lastError() : QSqlError();
                db.rollback();
                if (!error.isEmpty()) {
                    r.serverError = error;
                    return AwayChange::Outcome::Failed;
                }
                return AwayChange::failed(r, why);
            }
            r.mark = PhoneBookSchema::changeCounter(db);
            return AwayChange::Outcome::Done;
        }
        QStringList sets;
        for (const QString &column : PhoneBookSchema::Columns)
            sets << column + QStringLiteral(" = ?");
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE id = ? AND row_version = ? RETURNING row_version")
                      .arg(PhoneBookSchema::ContactsTable, sets.join(QStringLiteral(", "))));
        for (const QString &value : values)
            q.addBindValue(value);
        q.addBindValue(existing->id);
        q.addBindValue(existing->version);
        if (!q.exec())
            return AwayChange::failed(r, q.lastError());
        if (!q.next())
            return AwayChange::refused(db, existing->id, r);
        r.rows.push_back({existing->id, q.value(0).toInt()});
        r.mark = PhoneBookSchema::changeCounter(db);
        return AwayChange::Outcome::Done;
    });
    const auto heard = qScopeGuard([this] { takeHeldBackNotice(); });
    if (!awayDone(done))
        return false;
    if (!existing)
        m_numbering.added(n, done.rows);
    else
        m_numbering.updated(n, done.rows.front());
    counted(done.mark);
    return true;
}

bool DatabasePhoneBookStore::removeRecord(int n, int count, int *kept)
{
    std::optional<ContactRow> existing;
    const bool found = perform([&](QSqlDatabase &db) {
        if (!haveRows(db))
            return Outcome::Failed;
        if (n <= count && n > m_numbering.size() && !catchUp(db))
            return Outcome::Failed;
        // Rows past count are other desks' new contacts not counted here yet: they stay.
        if (n < 1 || n > count || (n > m_numbering.size() && !m_numbering.wasRead(n)))
            return Outcome::Done;
        Outcome refused;
        existing = target(n, &refused);
        return refused;
    });
    if (!found)
        return false;
    if (!existing) {
        if (kept)
            *kept = m_numbering.size();
        return true;
    }
    const ContactRow row = *existing;
    const Result done = away([&](QSqlDatabase &db, Result &r) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ? AND row_version = ?")
                      .arg(PhoneBookSchema::ContactsTable));
        q.addBindValue(row.id);
        q.addBindValue(row.version);
        if (!q.exec())
            return AwayChange::failed(r, q.lastError());
        if (q.numRowsAffected() == 0)
            return AwayChange::refused(db, row.id, r);
        r.mark = PhoneBookSchema::changeCounter(db);
        return AwayChange::Outcome::Done;
    });
    const auto heard = qScopeGuard([this] { takeHeldBackNotice(); });
    if (!awayDone(done))
        return false;
    m_numbering.removed(n, row.id);
    counted(done.mark);
    if (kept)
        *kept = m_numbering.size();
    return true;
}
