// The shared phone book's store replacing or adding to the whole table: what the producer
// writes waits in a local file, then goes in as one transaction.
#include "phonedb/DatabasePhoneBookStore.h"

#include "phonedb/DatabaseStoreMessages.h"
#include "phonedb/PhoneBookSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

PhoneBookStore::Sink spoolSink(QTemporaryFile &spool)
{
    return [&spool](QByteArrayView bytes) { return spool.write(bytes.data(), bytes.size()) == bytes.size(); };
}

} // namespace

bool DatabasePhoneBookStore::openSpool(QTemporaryFile &spool)
{
    m_failure = Failure::None;
    m_error.clear();
    if (spool.open())
        return true;
    m_failure = Failure::Storage;
    m_error = spool.errorString();
    return false;
}

bool DatabasePhoneBookStore::insertRecords(QSqlDatabase &db, QByteArrayView records, int count)
{
    return ContactRowMapping::insertRows(db, records, count, nullptr, &m_serverError);
}

bool DatabasePhoneBookStore::replace(const QByteArray &content)
{
    return replaceWith([&content](const Sink &sink) { return sink(content); });
}

bool DatabasePhoneBookStore::replaceWith(const std::function<bool(const Sink &)> &produce)
{
    return replaceWithIfUnchanged(produce, {});
}

bool DatabasePhoneBookStore::replaceWithIfUnchanged(
    const std::function<bool(const Sink &)> &produce, const QByteArray &mark)
{
    // The producer often reads the records it replaces (an import keeps them), and the server
    // streams one query at a time: what it writes waits in a local file until it is done.
    QTemporaryFile spool;
    if (!openSpool(spool))
        return false;
    const Sink sink = spoolSink(spool);
    if (!produce(sink)) {
        // The producer gave up with its own reason: nothing changed.
        if (m_failure == Failure::None) {
            m_failure = Failure::Storage;
            m_error = spool.errorString();
        }
        return false;
    }
    return replaceSpooled(spool, mark);
}

bool DatabasePhoneBookStore::replaceIfUnchanged(const QByteArray &content, const QByteArray &mark)
{
    m_failure = Failure::None;
    m_error.clear();
    QTemporaryFile spool;
    if (!spool.open() || spool.write(content) != content.size()) {
        m_failure = Failure::Storage;
        m_error = spool.errorString();
        return false;
    }
    return replaceSpooled(spool, mark);
}
bool DatabasePhoneBookStore::replaceSpooled(QFile &spool, const QByteArray &mark)
{
    if (!spool.flush() || !spool.seek(0)) {
        m_failure = Failure::Storage;
        m_error = spool.errorString();
        return false;
    }
    const qint64 total = spool.size();
    // A cut last record counts as phone.dat's length would count it.
    const qint64 records = total == 0 ? 0 : PhoneRecord::recordCountForLength(total);
    return perform([&](QSqlDatabase &db) {
        if (!spool.seek(0))
            return failed(spool.errorString());
        if (!db.transaction())
            return failed(db.lastError().text());
        const auto fail = [&db, this](const QString &error) {
            db.rollback();
            return failed(error);
        };
        if (!mark.isEmpty()) {
            // Nobody changes the table from here to the commit (the lock timeout bounds the
            // wait for those already changing it), and what the question counted must still
            // be what is deleted.
            QSqlQuery lock(db);
            if (!lock.exec(
                    QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(PhoneBookSchema::ContactsTable)))
                return fail(lock.lastError().text());
            const QByteArray now = markOf(db);
            if (now.isEmpty())
                return fail(m_serverError);
            if (now != mark) {
                db.rollback();
                m_failure = Failure::ChangedElsewhere;
                m_error = DatabaseStoreMessages::ChangedBeforeReplace;
                return Outcome::Refused;
            }
        }
        QSqlQuery clear(db);
        if (!clear.exec(QStringLiteral("DELETE FROM %1").arg(PhoneBookSchema::ContactsTable)))
            return fail(clear.lastError().text());
        constexpr qint64 BatchRecords = InsertBatch;
        for (qint64 first = 0; first < records; first += BatchRecords) {
            const int inBatch = int(qMin(BatchRecords, records - first));
            const QByteArray bytes = spool.read(qint64(inBatch) * PhoneRecord::Size);
            if (!insertRecords(db, bytes, inBatch))
                return fail(m_serverError);
        }
        if (!db.commit())
            return fail(db.lastError().text());
        m_numbering.forgetReads();
        ++m_changes;
        m_knownCount = int(records);
        if (!loadRows(db))
            m_numbering.unload();
        return Outcome::Done;
    });
}

bool DatabasePhoneBookStore::appendWith(const std::function<bool(const Reader &, const Sink &)> &produce)
{
    QTemporaryFile spool;
    if (!openSpool(spool))
        return false;
    const Sink sink = spoolSink(spool);
    bool gaveUp = false;
    const bool done = perform([&](QSqlDatabase &db) {
        if (!db.transaction())
            return failed(db.lastError().text());
        const auto fail = [&db, this](const QString &error) {
            db.rollback();
            return failed(error);
        };
        // One addition at a time: the second waits here and then reads what the first added.
        // Another import may take a while: waited for longer than a locked row is.
        QSqlQuery lock(db);
        if (!lock.exec(QStringLiteral("SET LOCAL lock_timeout = '%1s'").arg(AppendWaitSeconds))
            || !lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(AppendLock)))
            return fail(lock.lastError().text());
        QString readError;
        const Reader reader = [&](const Visit &visit) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                            .arg(PhoneBookSchema::columnList(), PhoneBookSchema::ContactsTable))) {
                readError = q.lastError().text();
                return false;
            }
            int n = 0;
            bool visiting = true;
            while (q.next()) {
                ++n;
                if (!visiting)
                    continue;
                visiting = visit(n, ContactRowMapping::bytesAt(q, 0));
            }
            if (q.lastError().isValid()) {
                readError = q.lastError().text();
                return false;
            }
            return true;
        };
        // The producer reads its own source once: a failure after it started is not tried again.
        if (!produce(reader, sink)) {
            db.rollback();
            if (!readError.isEmpty()) {
                m_serverError = readError;
                return Outcome::Spoiled;
            }
            gaveUp = true;
            return Outcome::Refused;
        }
        if (!spool.flush() || !spool.seek(0))
            return fail(spool.errorString());
        const qint64 records = spool.size() / PhoneRecord::Size;
        for (qint64 first = 0; first < records; first += InsertBatch) {
            const int inBatch = int(qMin<qint64>(InsertBatch, records - first));
            const QByteArray bytes = spool.read(qint64(inBatch) * PhoneRecord::Size);
            if (!insertRecords(db, bytes, inBatch)) {
                db.rollback();
                return Outcome::Spoiled;
            }
        }
        if (!db.commit()) {
            m_serverError = db.lastError().text();
            db.rollback();
            return Outcome::Spoiled;
        }
        ++m_changes;
        if (m_numbering.isLoaded() && !loadRows(db))
            m_numbering.unload();
        m_knownCount += int(records);
        return Outcome::Done;
    });
    if (gaveUp && m_failure == Failure::None) {
        // The producer gave up with its own reason: nothing changed.
        m_failure = Failure::Storage;
        m_error = spool.errorString();
    }
    return done;
}
