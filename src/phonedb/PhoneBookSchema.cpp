// The phone book's tables on the server: made on first use and upgraded in place.
#include "phonedb/PhoneBookSchema.h"

#include "phonedb/DatabaseStoreMessages.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

namespace PhoneBookSchema {

namespace {

// Any number, the same in every copy of the program: the key of the upgrade lock.
constexpr qint64 UpgradeLock = 0x44757643696400;

bool run(QSqlDatabase &db, const QString &sql, QString *error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

QStringList version1()
{
    QStringList columns;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        columns << QStringLiteral("%1 varchar(%2) NOT NULL DEFAULT ''")
                       .arg(Columns[f])
                       .arg(PhoneRecord::Widths[f]);
    return {
        QStringLiteral(
            "CREATE TABLE %1 (id bigserial PRIMARY KEY, row_version integer NOT NULL DEFAULT 1, %2)")
            .arg(ContactsTable, columns.join(QStringLiteral(", "))),
        // Raised by the server, so a row changed by hand also counts as changed.
        QStringLiteral("CREATE FUNCTION duvcid_contacts_version() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN NEW.row_version := OLD.row_version + 1; RETURN NEW; END$$"),
        QStringLiteral("CREATE TRIGGER contacts_version BEFORE UPDATE ON %1 FOR EACH ROW "
                       "EXECUTE FUNCTION duvcid_contacts_version()")
            .arg(ContactsTable),
        QStringLiteral("CREATE SEQUENCE %1").arg(ChangeCounter),
        // One notice per statement (and the server merges equal ones of a transaction): a
        // restore of 100 000 contacts is one reload at every desk, not 100 000. The counter
        // lets a desk that missed a notice see the change at its next beat.
        QStringLiteral("CREATE FUNCTION duvcid_contacts_notify() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN PERFORM nextval('%1'); PERFORM pg_notify('%2', ''); RETURN NULL; END$$")
            .arg(ChangeCounter, NotifyChannel),
        QStringLiteral("CREATE TRIGGER contacts_notify AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON %1 "
                       "FOR EACH STATEMENT EXECUTE FUNCTION duvcid_contacts_notify()")
            .arg(ContactsTable),
    };
}

// Changes by the row, within version 1 (a desk of an earlier program keeps working beside it):
// every insert and update stamps the row with its transaction (change_xact), deletes are kept
// by id in DeletedTable for a week, and a table emptied at once (a restore, a truncation)
// moves the epoch, which tells every desk to read it all again.
QStringList rowChanges()
{
    return {
        QStringLiteral(
            "ALTER TABLE duvcid_schema_version ADD COLUMN IF NOT EXISTS step integer NOT NULL DEFAULT 0"),
        QStringLiteral("ALTER TABLE %1 ADD COLUMN change_xact bigint NOT NULL DEFAULT 0").arg(ContactsTable),
        QStringLiteral("CREATE INDEX contacts_change_xact ON %1 (change_xact)").arg(ContactsTable),
        QStringLiteral("CREATE SEQUENCE %1").arg(EpochCounter),
        QStringLiteral("CREATE TABLE %1 (xact bigint NOT NULL, id bigint NOT NULL, "
                       "at timestamptz NOT NULL DEFAULT now())")
            .arg(DeletedTable),
        QStringLiteral("CREATE INDEX %1_xact ON %1 (xact)").arg(DeletedTable),
        QStringLiteral("CREATE TABLE %1 (pruned bigint NOT NULL)").arg(HorizonTable),
        QStringLiteral("INSERT INTO %1 VALUES (0)").arg(HorizonTable),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION duvcid_contacts_version() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN IF TG_OP = 'UPDATE' THEN NEW.row_version := OLD.row_version + 1; END IF; "
            "NEW.change_xact := pg_current_xact_id()::text::bigint; RETURN NEW; END$$"),
        QStringLiteral("DROP TRIGGER contacts_version ON %1").arg(ContactsTable),
        QStringLiteral("CREATE TRIGGER contacts_version BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                       "EXECUTE FUNCTION duvcid_contacts_version()")
            .arg(ContactsTable),
        // One statement for all the rows a delete took; an emptied table is not listed by id.
        QStringLiteral(
            "CREATE FUNCTION duvcid_contacts_deleted() RETURNS trigger LANGUAGE plpgsql AS $$"
            "DECLARE m bigint; BEGIN "
            "IF TG_OP = 'TRUNCATE' OR NOT EXISTS (SELECT 1 FROM %1) THEN PERFORM nextval('%2'); "
            "ELSE INSERT INTO %3 (xact, id) SELECT pg_current_xact_id()::text::bigint, id FROM gone; END IF; "
            "SELECT max(xact) INTO m FROM %3 WHERE at < now() - interval '7 days'; "
            "IF m IS NOT NULL THEN DELETE FROM %3 WHERE xact <= m; "
            "UPDATE %4 SET pruned = greatest(pruned, m); END IF; "
            "RETURN NULL; END$$")
            .arg(ContactsTable, EpochCounter, DeletedTable, HorizonTable),
        QStringLiteral("CREATE TRIGGER contacts_deleted AFTER DELETE ON %1 REFERENCING OLD TABLE AS gone "
                       "FOR EACH STATEMENT EXECUTE FUNCTION duvcid_contacts_deleted()")
            .arg(ContactsTable),
        QStringLiteral("CREATE FUNCTION duvcid_contacts_truncated() RETURNS trigger LANGUAGE plpgsql AS "
                       "$$BEGIN PERFORM nextval('%1'); RETURN NULL; END$$")
            .arg(EpochCounter),
        QStringLiteral("CREATE TRIGGER contacts_truncated AFTER TRUNCATE ON %1 "
                       "FOR EACH STATEMENT EXECUTE FUNCTION duvcid_contacts_truncated()")
            .arg(ContactsTable),
        QStringLiteral("UPDATE duvcid_schema_version SET step = %1 WHERE version = %2")
            .arg(CurrentStep)
            .arg(CurrentVersion),
    };
}

bool hasRowChanges(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    // Read from pg_class with the statement's snapshot, not by to_regclass(): after the wait for
    // the upgrade lock, the table another connection just made is seen only so.
    if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_class WHERE relname = '%1' "
                               "AND relnamespace = current_schema()::regnamespace)")
                    .arg(HorizonTable))
        || !q.next()) {
        *error = q.lastError().text();
        return false;
    }
    return q.value(0).toBool();
}

// Adds the changes by the row to a version-1 database that lacks them.
bool upgradeSteps(QSqlDatabase &db, QString *error)
{
    QString failure;
    if (hasRowChanges(db, &failure))
        return true;
    if (!failure.isEmpty() || !db.transaction()) {
        *error = DatabaseStoreMessages::SchemaFailed.arg(failure.isEmpty() ? db.lastError().text() : failure);
        return false;
    }
    bool ok = run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(UpgradeLock), &failure);
    // Another desk may have added them while this one waited for the lock.
    if (ok && !hasRowChanges(db, &failure) && failure.isEmpty()) {
        for (const QString &sql : rowChanges()) {
            if (!(ok = run(db, sql, &failure)))
                break;
        }
    }
    ok = ok && failure.isEmpty();
    if (!ok || !db.commit()) {
        if (failure.isEmpty())
            failure = db.lastError().text();
        db.rollback();
        *error = DatabaseStoreMessages::SchemaFailed.arg(failure);
        return false;
    }
    return true;
}

// The statements that bring version v - 1 to v.
QStringList upgradeTo(int v)
{
    switch (v) {
    case 1:
        return version1();
    default:
        return {};
    }
}

} // namespace

QString columnList()
{
    QStringList all;
    for (const QString &c : Columns)
        all << c;
    return all.join(QStringLiteral(", "));
}

int version(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT to_regclass('duvcid_schema_version') IS NOT NULL")) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    if (!q.value(0).toBool())
        return 0;
    if (!q.exec(QStringLiteral("SELECT coalesce(max(version), 0) FROM duvcid_schema_version")) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool upgrade(QSqlDatabase &db, QString *error)
{
    QString failure;
    int current = version(db, &failure);
    if (current < 0) {
        if (error)
            *error = DatabaseStoreMessages::SchemaFailed.arg(failure);
        return false;
    }
    if (current > CurrentVersion) {
        if (error)
            *error = DatabaseStoreMessages::NewerSchema.arg(current).arg(CurrentVersion);
        return false;
    }
    while (current < CurrentVersion) {
        failure.clear();
        if (!db.transaction()) {
            if (error)
                *error = DatabaseStoreMessages::SchemaFailed.arg(db.lastError().text());
            return false;
        }
        bool ok = run(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(UpgradeLock), &failure)
            && run(db,
                QStringLiteral(
                    "CREATE TABLE IF NOT EXISTS duvcid_schema_version (version integer PRIMARY KEY, "
                    "applied timestamptz NOT NULL DEFAULT now())"),
                &failure);
        // Another desk may have upgraded while this one waited for the lock.
        const int now = ok ? version(db, &failure) : -1;
        ok = ok && now >= 0;
        if (ok && now == current) {
            for (const QString &sql : upgradeTo(current + 1)) {
                if (!(ok = run(db, sql, &failure)))
                    break;
            }
            if (ok) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("INSERT INTO duvcid_schema_version (version) VALUES (?)"));
                q.addBindValue(current + 1);
                ok = q.exec();
                if (!ok)
                    failure = q.lastError().text();
            }
        }
        if (!ok || !db.commit()) {
            if (failure.isEmpty())
                failure = db.lastError().text();
            db.rollback();
            if (error)
                *error = DatabaseStoreMessages::SchemaFailed.arg(failure);
            return false;
        }
        current = version(db, &failure);
        if (current < 0) {
            if (error)
                *error = DatabaseStoreMessages::SchemaFailed.arg(failure);
            return false;
        }
    }
    // A desk of a newer program may have upgraded further meanwhile.
    if (current > CurrentVersion) {
        if (error)
            *error = DatabaseStoreMessages::NewerSchema.arg(current).arg(CurrentVersion);
        return false;
    }
    QString stepError;
    if (!upgradeSteps(db, &stepError)) {
        if (error)
            *error = stepError;
        return false;
    }
    return true;
}

qint64 changeCounter(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT last_value FROM %1").arg(ChangeCounter)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QString tableState(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT '%1'::regclass::oid, last_value FROM %2")
                    .arg(ContactsTable, ChangeCounter))
        || !q.next()) {
        *error = q.lastError().text();
        return {};
    }
    return q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
}

} // namespace PhoneBookSchema
