// The shared phone book's store read by the row: every row with its id, and the rows other
// desks changed or deleted since a mark, for the index and the record numbering to follow
// them in place instead of reading the whole table again.
#include "phonedb/DatabasePhoneBookStore.h"

#include "phonedb/PhoneBookSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The table's identity and the oldest transaction still running, read as the first statement
// of a snapshot: every change by a transaction before that one is in the snapshot, and the
// changes of the others are read again next time.
struct TableNow {
    QByteArray table;
    qint64 running = -1;
    qint64 pruned = 0;
};

// begin: the statement that starts the snapshot (the driver takes one statement at a time).
bool tableNow(QSqlDatabase &db, const QString &location, TableNow *now, QString *error, const QString &begin)
{
    QSqlQuery q(db);
    if (!q.exec(begin)
        || !q.exec(
            QStringLiteral("SELECT '%1'::regclass::oid, (SELECT CASE WHEN is_called THEN last_value ELSE 0 "
                           "END FROM %2), (SELECT max(pruned) FROM %3), "
                           "pg_snapshot_xmin(pg_current_snapshot())::text::bigint")
                .arg(PhoneBookSchema::ContactsTable, PhoneBookSchema::EpochCounter,
                    PhoneBookSchema::HorizonTable))
        || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    now->table
        = (location + QLatin1Char('|') + q.value(0).toString() + QLatin1Char('|') + q.value(1).toString())
              .toUtf8();
    now->pruned = q.value(2).toLongLong();
    now->running = q.value(3).toLongLong();
    return true;
}

const QString Snapshot = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");

} // namespace

DatabasePhoneBookStore::Outcome DatabasePhoneBookStore::readChanges(
    QSqlDatabase &db, const RowMark &since, int limit, bool withBytes, RowChanges *changes)
{
    const auto end = [&db](Outcome outcome) {
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        return outcome;
    };
    TableNow now;
    if (!tableNow(db, location(), &now, &m_serverError, Snapshot))
        return end(Outcome::Failed);
    changes->mark = {now.table, now.running};
    // Another table (made again, emptied by a restore), or deletes pruned since the mark.
    if (now.table != since.table || since.from <= now.pruned || since.from > now.running) {
        changes->kind = RowChanges::Kind::Whole;
        return end(Outcome::Done);
    }
    // The rows changed and the ids deleted in one statement; the numbers written into it, as
    // a prepared one's generic plan reads the whole table instead of the few rows the index
    // on change_xact finds.
    QStringList blanks;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        blanks << QStringLiteral("''");
    QSqlQuery rows(db);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral(
            "(SELECT 0, id, row_version%1 FROM %2 WHERE change_xact >= %5 ORDER BY id LIMIT %6) "
            "UNION ALL (SELECT DISTINCT 1, id, 0%3 FROM %4 WHERE xact >= %5 LIMIT %6)")
                       .arg(withBytes ? QStringLiteral(", ") + PhoneBookSchema::columnList() : QString(),
                           PhoneBookSchema::ContactsTable,
                           withBytes ? QStringLiteral(", ") + blanks.join(QStringLiteral(", ")) : QString(),
                           PhoneBookSchema::DeletedTable)
                       .arg(since.from)
                       .arg(limit + 1)))
        return (m_serverError = rows.lastError().text(), end(Outcome::Failed));
    while (rows.next()) {
        const qint64 id = rows.value(1).toLongLong();
        if (rows.value(0).toInt() == 1) {
            changes->deleted.push_back(id);
            continue;
        }
        changes->changed.emplace_back(id, withBytes ? ContactRowMapping::bytesAt(rows, 3) : QByteArray());
        changes->versions.push_back(rows.value(2).toInt());
    }
    if (rows.lastError().isValid())
        return (m_serverError = rows.lastError().text(), end(Outcome::Failed));
    const bool tooMany = changes->changed.size() + changes->deleted.size() > size_t(limit);
    changes->kind = tooMany ? RowChanges::Kind::Whole : RowChanges::Kind::Rows;
    if (tooMany) {
        changes->changed.clear();
        changes->versions.clear();
        changes->deleted.clear();
    }
    return end(Outcome::Done);
}

PhoneBookStore::RowChanges DatabasePhoneBookStore::changesSince(const RowMark &mark, int limit)
{
    RowChanges changes;
    const bool read = perform([&](QSqlDatabase &db) {
        changes = RowChanges();
        return readChanges(db, mark, limit, true, &changes);
    });
    if (!read)
        changes.kind = RowChanges::Kind::Failed;
    return changes;
}

bool DatabasePhoneBookStore::forEachRow(
    const std::function<bool(qint64, QByteArrayView)> &visit, RowMark *mark)
{
    const bool ok = perform([&](QSqlDatabase &db) {
        const auto end = [&db](Outcome outcome) {
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            return outcome;
        };
        TableNow now;
        if (!tableNow(db, location(), &now, &m_serverError, Snapshot))
            return end(Outcome::Failed);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id")
                        .arg(PhoneBookSchema::columnList(), PhoneBookSchema::ContactsTable)))
            return (m_serverError = q.lastError().text(), end(Outcome::Failed));
        int n = 0;
        int bad = 0;
        while (q.next()) {
            ++n;
            bool wrong = false;
            const QByteArray bytes = ContactRowMapping::bytesAt(q, 1, &wrong);
            bad += wrong;
            if (!visit(q.value(0).toLongLong(), bytes))
                return end(Outcome::Spoiled);
        }
        if (q.lastError().isValid())
            return (m_serverError = q.lastError().text(), end(n == 0 ? Outcome::Failed : Outcome::Spoiled));
        m_badRecords = bad;
        *mark = {now.table, now.running};
        return end(Outcome::Done);
    });
    return ok;
}

bool DatabasePhoneBookStore::loadRows(QSqlDatabase &db)
{
    // Read first: a change made while the rows are read moves it again.
    const qint64 counter = m_listens ? PhoneBookSchema::changeCounter(db) : -1;
    TableNow now;
    const bool ok
        = tableNow(db, location(), &now, &m_serverError, Snapshot) && m_numbering.load(db, &m_serverError);
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    if (!ok)
        return false;
    m_rowMark = {now.table, now.running};
    m_changeMark = counter;
    return true;
}

bool DatabasePhoneBookStore::followRows(QSqlDatabase &db, bool *moved)
{
    // The numbering follows other desks by the row; their deletes and additions renumber the
    // records as a reload would, and a save of a record read before is refused as moved.
    const qint64 counter = PhoneBookSchema::changeCounter(db);
    RowChanges changes;
    if (readChanges(db, m_rowMark, FollowLimit, false, &changes) != Outcome::Done)
        return false;
    if (changes.kind != RowChanges::Kind::Rows) {
        if (moved)
            *moved = true;
        return loadRows(db);
    }
    // This desk's own saves come back too, and change nothing here.
    bool any = false;
    for (const qint64 id : changes.deleted)
        any = m_numbering.forget(id) || any;
    for (size_t i = 0; i < changes.changed.size(); ++i)
        any = m_numbering.follow({changes.changed[i].first, changes.versions[i]}) || any;
    if (moved)
        *moved = any;
    m_rowMark = changes.mark;
    m_changeMark = counter;
    return true;
}

bool DatabasePhoneBookStore::catchUp(QSqlDatabase &db)
{
    bool moved = false;
    if (!followRows(db, &moved))
        return false;
    if (moved && m_listens) {
        ++m_changes;
        notify();
    }
    return true;
}
