#include "phonedb/DatabasePhoneBookStore.h"

#include "common/Cp1252.h"
#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabaseListener.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "phonedb/PhoneBookSchema.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cstring>

namespace {

// Control characters have no place in a field; obs keeps its line breaks.
bool dropped(QChar c, int field)
{
    const char16_t u = c.unicode();
    if (field == PhoneRecord::Obs && (u == u'\r' || u == u'\n'))
        return false;
    return u < 0x20 || u == 0x7F;
}

// Removes the characters that are dropped; true when there were any.
bool clean(QString &text, int field)
{
    const qsizetype before = text.size();
    text.removeIf([field](QChar c) { return dropped(c, field); });
    return text.size() != before;
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
}

} // namespace

DatabasePhoneBookStore::DatabasePhoneBookStore(DatabaseParams params, bool listens)
    : m_params(std::move(params))
    , m_listens(listens)
    , m_connection(DatabaseConnection::uniqueName(QStringLiteral("phonebook")))
{
}

DatabasePhoneBookStore::~DatabasePhoneBookStore()
{
    m_listens = false;
    close();
}

std::unique_ptr<PhoneBookStore> DatabasePhoneBookStore::openAnother() const
{
    return std::make_unique<DatabasePhoneBookStore>(m_params, false);
}

std::array<QString, PhoneRecord::FieldCount> DatabasePhoneBookStore::valuesOf(QByteArrayView bytes)
{
    std::array<QString, PhoneRecord::FieldCount> values;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        const qsizetype from = PhoneRecord::Offsets[f];
        if (from >= bytes.size())
            continue;
        QByteArrayView field
            = bytes.sliced(from, qMin<qsizetype>(PhoneRecord::Widths[f], bytes.size() - from));
        while (!field.isEmpty() && field.back() == ' ')
            field.chop(1);
        values[f] = Cp1252::decode(field);
        clean(values[f], f);
    }
    return values;
}

QByteArray DatabasePhoneBookStore::bytesOf(
    const std::array<QVariant, PhoneRecord::FieldCount> &values, bool *bad)
{
    QByteArray bytes(PhoneRecord::Size, ' ');
    bool wrong = false;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        if (values[f].isNull()) {
            wrong = true;
            continue;
        }
        QString text = values[f].toString();
        wrong |= clean(text, f);
        const QByteArray encoded = Cp1252::encode(text);
        const qsizetype width = PhoneRecord::Widths[f];
        wrong |= encoded.size() > width;
        std::memcpy(bytes.data() + PhoneRecord::Offsets[f], encoded.constData(), qMin(encoded.size(), width));
    }
    if (bad)
        *bad = wrong;
    return bytes;
}

bool DatabasePhoneBookStore::open()
{
    m_open = true;
    if (m_listens && !m_listener) {
        m_listener = std::make_unique<DatabaseListener>([this] { changedElsewhere(); }, [this] { tick(); });
    }
    m_failure = Failure::None;
    m_error.clear();
    m_lastAttemptFailed = false;
    if (ensureConnected())
        return true;
    if (m_failure == Failure::None) {
        m_failure = Failure::Unreachable;
        m_error = DatabaseStoreMessages::Unreachable.arg(location());
    }
    return false;
}

void DatabasePhoneBookStore::close()
{
    // The editor closes the store when it hands over to the listing, as it lets go of
    // phone.dat; the windows' store keeps following the other desks for the whole run.
    if (m_listens)
        return;
    m_listener.reset();
    DatabaseConnection::remove(m_connection);
    m_connected = false;
    m_open = false;
}

bool DatabasePhoneBookStore::ensureConnected()
{
    if (m_connected)
        return true;
    if (m_lastAttemptFailed) {
        // The window's store does not try again itself until a probe away from its thread has
        // reached the server: against a host that is switched off every attempt lasts the whole
        // connect timeout, and the window would freeze at each beat.
        if (m_listens && !probeAnswered())
            return false;
        // A server that just refused is not asked again at every lookup of a call log.
        if (!m_listens && m_sinceAttempt.isValid() && m_sinceAttempt.elapsed() < RetryInterval.count())
            return false;
    }
    m_sinceAttempt.start();
    m_lastAttemptFailed = true;
    QSqlDatabase db = DatabaseConnection::open(m_params, m_connection);
    if (!db.isOpen()) {
        m_serverError = db.lastError().text();
        db = QSqlDatabase();
        DatabaseConnection::remove(m_connection);
        setAvailable(false);
        return false;
    }
    QString error;
    if (!PhoneBookSchema::upgrade(db, &error)) {
        // Lost on the way, the server is out of reach; otherwise it refused the tables.
        const bool lost = !QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
        db = QSqlDatabase();
        DatabaseConnection::remove(m_connection);
        if (lost) {
            setAvailable(false);
            return false;
        }
        m_failure = Failure::Storage;
        m_error = error;
        return false;
    }
    // The numbering is read when a record is first asked for by number: lookups and passes
    // over the table do without it, and a start does not wait for it.
    if (m_listens && !m_rowsLoaded)
        m_changeMark = changeMark(db);
    if (m_rowsLoaded && !loadRows(db)) {
        db = QSqlDatabase();
        DatabaseConnection::remove(m_connection);
        setAvailable(false);
        return false;
    }
    if (m_listener)
        m_listener->listen(m_connection, PhoneBookSchema::NotifyChannel);
    m_connected = true;
    m_lastAttemptFailed = false;
    // Back after an outage: what other desks did meanwhile is only known now.
    if (m_everConnected && !m_available)
        ++m_changes;
    m_everConnected = true;
    setAvailable(true);
    return true;
}

bool DatabasePhoneBookStore::probeAnswered()
{
    if (m_probe.valid()) {
        if (m_probe.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        if (m_probe.get())
            return true;
    }
    if (!m_sinceAttempt.isValid() || m_sinceAttempt.elapsed() >= RetryInterval.count()) {
        m_sinceAttempt.start();
        m_probe = std::async(std::launch::async, [params = m_params] {
            const QString name = DatabaseConnection::uniqueName(QStringLiteral("probe"));
            bool answered = false;
            {
                const QSqlDatabase db = DatabaseConnection::open(params, name);
                answered = db.isOpen();
            }
            DatabaseConnection::remove(name);
            return answered;
        });
    }
    return false;
}

void DatabasePhoneBookStore::drop()
{
    DatabaseConnection::remove(m_connection);
    m_connected = false;
    setAvailable(false);
}

void DatabasePhoneBookStore::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    notify();
}

void DatabasePhoneBookStore::notify()
{
    if (m_listener && m_notice)
        m_listener->post([notice = m_notice] { notice(); });
}

void DatabasePhoneBookStore::changedElsewhere()
{
    if (!m_connected)
        return;
    // While a change of this store's own runs away, its own notice comes as any other desk's:
    // judged once the change is counted here.
    if (m_awayRunning) {
        m_heldBackNotice = true;
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // The notice of a change of its own can come after the change was counted here (it was
    // made on another connection): the rows are then as this store last read them.
    if (m_rowsLoaded) {
        if (const qint64 mark = changeMark(db); mark >= 0 && mark == m_changeMark)
            return;
    }
    const bool read = m_rowsLoaded ? loadRows(db) : (m_changeMark = changeMark(db)) >= 0;
    if (!read) {
        drop();
        return;
    }
    ++m_changes;
    notify();
}

void DatabasePhoneBookStore::takeHeldBackNotice()
{
    if (!m_heldBackNotice || !m_connected)
        return;
    m_heldBackNotice = false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const qint64 mark = changeMark(db);
    if (mark < 0 || mark != m_changeMark)
        changedElsewhere();
}

void DatabasePhoneBookStore::tick()
{
    if (!m_open || m_awayRunning)
        return;
    if (m_connected) {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const qint64 mark = changeMark(db);
        if (mark >= 0) {
            // A notice the driver did not pass on (it can arrive in the middle of another
            // query) is caught here within a beat.
            if (mark != m_changeMark)
                changedElsewhere();
            return;
        }
        db = QSqlDatabase();
        drop();
    }
    ensureConnected();
}

QByteArray DatabasePhoneBookStore::contentMark()
{
    QByteArray mark;
    perform([&](QSqlDatabase &db) {
        mark = markOf(db);
        return mark.isEmpty() ? Outcome::Failed : Outcome::Done;
    });
    return mark;
}

int DatabasePhoneBookStore::contactCount(QByteArray *mark)
{
    int contacts = -1;
    const bool read = perform([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        // One snapshot: the mark names the very rows counted.
        if (!q.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")))
            return failed(q.lastError().text());
        const QByteArray now = markOf(db);
        QSqlQuery count(db);
        const bool counted = !now.isEmpty()
            && count.exec(QStringLiteral("SELECT count(*) FROM %1 WHERE concat(%2) <> ''")
                              .arg(PhoneBookSchema::ContactsTable, PhoneBookSchema::columnList()))
            && count.next();
        const QString error = now.isEmpty() ? m_serverError : count.lastError().text();
        if (!counted) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return failed(error);
        }
        contacts = count.value(0).toInt();
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        if (mark)
            *mark = now;
        return Outcome::Done;
    });
    return read ? contacts : -1;
}

qint64 DatabasePhoneBookStore::changeMark(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT last_value FROM %1").arg(PhoneBookSchema::ChangeCounter)) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool DatabasePhoneBookStore::loadRows(QSqlDatabase &db)
{
    // Read first: a change made while the rows are read moves it again.
    const qint64 mark = m_listens ? changeMark(db) : -1;
    // Two numbers a row: taken in one piece, which is several times faster than row by row.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT id, row_version FROM %1 ORDER BY id")
                    .arg(PhoneBookSchema::ContactsTable))) {
        m_serverError = q.lastError().text();
        return false;
    }
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    while (q.next())
        rows.push_back({q.value(0).toLongLong(), q.value(1).toInt()});
    if (q.lastError().isValid()) {
        m_serverError = q.lastError().text();
        return false;
    }
    m_rows = std::move(rows);
    m_rowsLoaded = true;
    m_changeMark = mark;
    return true;
}

DatabasePhoneBookStore::Outcome DatabasePhoneBookStore::failed(const QString &serverError)
{
    m_serverError = serverError;
    return Outcome::Failed;
}

DatabasePhoneBookStore::Outcome DatabasePhoneBookStore::refuse(Failure why)
{
    m_failure = why;
    m_error = why == Failure::ChangedElsewhere ? DatabaseStoreMessages::ChangedElsewhere
                                               : DatabaseStoreMessages::DeletedElsewhere;
    return Outcome::Refused;
}

bool DatabasePhoneBookStore::perform(const std::function<Outcome(QSqlDatabase &)> &op)
{
    m_failure = Failure::None;
    m_error.clear();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureConnected())
            break;
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const Outcome outcome = op(db);
        if (outcome == Outcome::Done)
            return true;
        if (outcome == Outcome::Refused)
            return false;
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1"))) {
            m_failure = Failure::Storage;
            m_error = DatabaseStoreMessages::ServerRefused.arg(m_serverError);
            return false;
        }
        // The connection was lost (the server restarted, the network dropped): nothing was
        // done, and a new connection may take it at once.
        probe = QSqlQuery();
        db = QSqlDatabase();
        drop();
        if (outcome == Outcome::Spoiled)
            break;
    }
    if (m_failure == Failure::None) {
        m_failure = Failure::Unreachable;
        m_error = DatabaseStoreMessages::Unreachable.arg(location());
    }
    return false;
}

int DatabasePhoneBookStore::recordCount()
{
    if (!m_rowsLoaded) {
        perform([&](QSqlDatabase &db) {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(PhoneBookSchema::ContactsTable))
                || !q.next())
                return failed(q.lastError().text());
            m_knownCount = q.value(0).toInt();
            return Outcome::Done;
        });
        // A count the server could not give is not 0: the last one it gave stands.
        return qMax(1, m_knownCount);
    }
    m_knownCount = int(m_rows.size());
    return qMax(1, m_knownCount);
}

bool DatabasePhoneBookStore::haveRows(QSqlDatabase &db)
{
    return m_rowsLoaded || loadRows(db);
}

std::optional<DatabasePhoneBookStore::Row> DatabasePhoneBookStore::target(int n, Outcome *refused)
{
    *refused = Outcome::Done;
    const auto read = m_lastRead.constFind(n);
    if (read == m_lastRead.cend()) {
        if (size_t(n) > m_rows.size())
            return std::nullopt; // a new record
        return m_rows[size_t(n - 1)];
    }
    const Row row = *read;
    if (row.version == Gone) {
        *refused = refuse(Failure::DeletedElsewhere);
        return std::nullopt;
    }
    // Other desks' additions or deletions renumbered the records since this one was read as
    // n: the number no longer names what was shown, and a save under it is refused.
    const auto at = std::lower_bound(
        m_rows.cbegin(), m_rows.cend(), row.id, [](const Row &r, qint64 key) { return r.id < key; });
    if (at != m_rows.cend() && at->id == row.id && at - m_rows.cbegin() != n - 1) {
        *refused = refuse(Failure::ChangedElsewhere);
        return std::nullopt;
    }
    return row;
}

void DatabasePhoneBookStore::forgetRow(qint64 id)
{
    const auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), id, [](const Row &row, qint64 key) { return row.id < key; });
    if (it != m_rows.end() && it->id == id)
        m_rows.erase(it);
}

QByteArray DatabasePhoneBookStore::readBytes(int n)
{
    QByteArray bytes;
    if (n < 1)
        return bytes;
    perform([&](QSqlDatabase &db) {
        if (!haveRows(db))
            return Outcome::Failed;
        if (size_t(n) > m_rows.size()) {
            // Shown blank: a save of it adds a contact.
            m_lastRead.remove(n);
            return Outcome::Done;
        }
        const qint64 id = m_rows[size_t(n - 1)].id;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT row_version, %1 FROM %2 WHERE id = ?")
                      .arg(PhoneBookSchema::columnList(), PhoneBookSchema::ContactsTable));
        q.addBindValue(id);
        if (!q.exec())
            return failed(q.lastError().text());
        if (!q.next()) {
            // Deleted at another desk, and the notice not here yet: a save of it is refused.
            m_lastRead.insert(n, {id, Gone});
            return Outcome::Done;
        }
        std::array<QVariant, PhoneRecord::FieldCount> values;
        for (int f = 0; f < PhoneRecord::FieldCount; ++f)
            values[f] = q.value(f + 1);
        bytes = bytesOf(values, nullptr);
        m_lastRead.insert(n, {id, q.value(0).toInt()});
        return Outcome::Done;
    });
    return bytes;
}

bool DatabasePhoneBookStore::write(int n, const PhoneRecord &record)
{
    if (n < 1)
        return false;
    const std::array<QString, PhoneRecord::FieldCount> values = valuesOf(record.toBytes());
    // Which row the record is, from the rows known here; the statement itself runs away.
    std::optional<Row> existing;
    int blanks = 0;
    const bool found = perform([&](QSqlDatabase &db) {
        if (!haveRows(db))
            return Outcome::Failed;
        Outcome refused;
        existing = target(n, &refused);
        if (refused != Outcome::Done)
            return refused;
        blanks = existing ? 0 : qMax(0, n - 1 - int(m_rows.size()));
        return Outcome::Done;
    });
    if (!found)
        return false;
    const QByteArray bytes = record.toBytes();
    const Away done = away([&](QSqlDatabase &db, Away &r) {
        if (!existing) {
            // Past the end: blank records up to it, then this one, as phone.dat grows.
            QByteArray records(qsizetype(blanks) * PhoneRecord::Size, ' ');
            records.append(bytes);
            if (!db.transaction())
                return failedAway(r, db.lastError());
            QString error;
            if (!insertRows(db, records, blanks + 1, &r.rows, &error) || !db.commit()) {
                const QSqlError why = error.isEmpty() ? db.lastError() : QSqlError();
                db.rollback();
                if (!error.isEmpty()) {
                    r.serverError = error;
                    return Outcome::Failed;
                }
                return failedAway(r, why);
            }
            r.mark = changeMark(db);
            return Outcome::Done;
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
            return failedAway(r, q.lastError());
        if (!q.next()) {
            return refusedAway(db, existing->id, r);
        }
        r.rows.push_back({existing->id, q.value(0).toInt()});
        r.mark = changeMark(db);
        return Outcome::Done;
    });
    const auto heard = qScopeGuard([this] { takeHeldBackNotice(); });
    if (!awayDone(done))
        return false;
    if (!existing) {
        // Other desks' rows read meanwhile may have come before these: kept in id order.
        for (const Row &made : done.rows) {
            const auto at = std::lower_bound(
                m_rows.begin(), m_rows.end(), made.id, [](const Row &r, qint64 key) { return r.id < key; });
            if (at == m_rows.end() || at->id != made.id)
                m_rows.insert(at, made);
        }
        m_lastRead.insert(n, done.rows.back());
    } else {
        const Row saved = done.rows.front();
        m_lastRead.insert(n, saved);
        const auto it = std::lower_bound(
            m_rows.begin(), m_rows.end(), saved.id, [](const Row &r, qint64 key) { return r.id < key; });
        if (it != m_rows.end() && it->id == saved.id)
            it->version = saved.version;
    }
    m_knownCount = int(m_rows.size());
    ++m_changes;
    if (m_listens)
        m_changeMark = done.mark;
    return true;
}

DatabasePhoneBookStore::Away DatabasePhoneBookStore::away(
    const std::function<Outcome(QSqlDatabase &, Away &)> &op)
{
    const auto work = [params = m_params, &op] {
        Away result;
        const QString name = DatabaseConnection::uniqueName(QStringLiteral("change"));
        {
            QSqlDatabase db = DatabaseConnection::open(params, name);
            if (db.isOpen()) {
                result.reached = true;
                result.outcome = op(db, result);
                if (result.outcome == Outcome::Failed)
                    result.lost = !QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
            } else {
                result.serverError = db.lastError().text();
            }
        }
        DatabaseConnection::remove(name);
        return result;
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return work();
    m_awayRunning = true;
    const auto over = qScopeGuard([this] { m_awayRunning = false; });
    QEventLoop loop;
    std::future<Away> running = std::async(std::launch::async, [&] {
        Away result = work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        return result;
    });
    // Calls, the beat and other desks' notices go on; the windows take no input meanwhile.
    if (running.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return running.get();
}

DatabasePhoneBookStore::Outcome DatabasePhoneBookStore::failedAway(Away &result, const QSqlError &error)
{
    result.serverError = error.text();
    result.sqlState = error.nativeErrorCode();
    return Outcome::Failed;
}

DatabasePhoneBookStore::Outcome DatabasePhoneBookStore::refusedAway(QSqlDatabase &db, qint64 id, Away &result)
{
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(PhoneBookSchema::ContactsTable));
    exists.addBindValue(id);
    if (!exists.exec())
        return failedAway(result, exists.lastError());
    result.rowExists = exists.next();
    return Outcome::Refused;
}

bool DatabasePhoneBookStore::awayDone(const Away &result)
{
    if (result.outcome == Outcome::Refused) {
        refuse(result.rowExists ? Failure::ChangedElsewhere : Failure::DeletedElsewhere);
        return false;
    }
    return result.outcome == Outcome::Done || awayFailed(result);
}

bool DatabasePhoneBookStore::awayFailed(const Away &result)
{
    m_serverError = result.serverError;
    if (!result.reached || result.lost) {
        m_failure = Failure::Unreachable;
        m_error = DatabaseStoreMessages::Unreachable.arg(location());
        return false;
    }
    m_failure = Failure::Storage;
    // lock_not_available, query_canceled: another client held the row or the table too long.
    if (result.sqlState == u"55P03" || result.sqlState == u"57014")
        m_error = DatabaseStoreMessages::HeldElsewhere.arg(DatabaseConnection::LockTimeoutSeconds);
    else
        m_error = DatabaseStoreMessages::ServerRefused.arg(result.serverError);
    return false;
}

bool DatabasePhoneBookStore::insertRecords(
    QSqlDatabase &db, QByteArrayView records, int count, std::vector<Row> *made)
{
    return insertRows(db, records, count, made, &m_serverError);
}

bool DatabasePhoneBookStore::insertRows(
    QSqlDatabase &db, QByteArrayView records, int count, std::vector<Row> *made, QString *error)
{
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                               .arg(PhoneBookSchema::ContactsTable, PhoneBookSchema::columnList());
    const QString row = placeholders(PhoneRecord::FieldCount);
    for (int first = 0; first < count; first += InsertBatch) {
        const int inBatch = qMin(InsertBatch, count - first);
        QStringList rows;
        for (int i = 0; i < inBatch; ++i)
            rows << row;
        QSqlQuery q(db);
        q.prepare(insert + rows.join(QLatin1Char(','))
            + (made ? QStringLiteral(" RETURNING id, row_version") : QString()));
        for (int i = 0; i < inBatch; ++i) {
            const qsizetype at = qsizetype(first + i) * PhoneRecord::Size;
            const QByteArrayView bytes = at < records.size()
                ? records.sliced(at, qMin<qsizetype>(PhoneRecord::Size, records.size() - at))
                : QByteArrayView();
            for (const QString &value : valuesOf(bytes))
                q.addBindValue(value);
        }
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
        while (made && q.next())
            made->push_back({q.value(0).toLongLong(), q.value(1).toInt()});
    }
    return true;
}

bool DatabasePhoneBookStore::removeRecord(int n, int count, int *kept)
{
    std::optional<Row> existing;
    const bool found = perform([&](QSqlDatabase &db) {
        if (!haveRows(db))
            return Outcome::Failed;
        // Rows past count are other desks' new contacts not counted here yet: they stay.
        if (n < 1 || n > count || (size_t(n) > m_rows.size() && !m_lastRead.contains(n)))
            return Outcome::Done;
        Outcome refused;
        existing = target(n, &refused);
        return refused;
    });
    if (!found)
        return false;
    if (!existing) {
        if (kept)
            *kept = int(m_rows.size());
        return true;
    }
    const Row row = *existing;
    const Away done = away([&](QSqlDatabase &db, Away &r) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ? AND row_version = ?")
                      .arg(PhoneBookSchema::ContactsTable));
        q.addBindValue(row.id);
        q.addBindValue(row.version);
        if (!q.exec())
            return failedAway(r, q.lastError());
        if (q.numRowsAffected() == 0) {
            return refusedAway(db, row.id, r);
        }
        r.mark = changeMark(db);
        return Outcome::Done;
    });
    const auto heard = qScopeGuard([this] { takeHeldBackNotice(); });
    if (!awayDone(done))
        return false;
    forgetRow(row.id);
    // The records after n move up one.
    QHash<int, Row> shifted;
    for (auto it = m_lastRead.cbegin(); it != m_lastRead.cend(); ++it) {
        if (it.key() != n)
            shifted.insert(it.key() > n ? it.key() - 1 : it.key(), it.value());
    }
    m_lastRead = std::move(shifted);
    m_knownCount = int(m_rows.size());
    ++m_changes;
    if (m_listens)
        m_changeMark = done.mark;
    if (kept)
        *kept = int(m_rows.size());
    return true;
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
    m_failure = Failure::None;
    m_error.clear();
    // The producer often reads the records it replaces (an import keeps them), and the server
    // streams one query at a time: what it writes waits in a local file until it is done.
    QTemporaryFile spool;
    if (!spool.open()) {
        m_failure = Failure::Storage;
        m_error = spool.errorString();
        return false;
    }
    const Sink sink
        = [&spool](QByteArrayView bytes) { return spool.write(bytes.data(), bytes.size()) == bytes.size(); };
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

QByteArray DatabasePhoneBookStore::markOf(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // A table made again (by hand) has another oid, whatever its counter says.
    if (!q.exec(QStringLiteral("SELECT '%1'::regclass::oid, last_value FROM %2")
                    .arg(PhoneBookSchema::ContactsTable, PhoneBookSchema::ChangeCounter))
        || !q.next()) {
        m_serverError = q.lastError().text();
        return {};
    }
    return (location() + QLatin1Char('|') + q.value(0).toString() + QLatin1Char('|') + q.value(1).toString())
        .toUtf8();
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
            if (!insertRecords(db, bytes, inBatch, nullptr))
                return fail(m_serverError);
        }
        if (!db.commit())
            return fail(db.lastError().text());
        m_lastRead.clear();
        ++m_changes;
        m_knownCount = int(records);
        if (!loadRows(db))
            m_rowsLoaded = false;
        return Outcome::Done;
    });
}

bool DatabasePhoneBookStore::appendWith(const std::function<bool(const Reader &, const Sink &)> &produce)
{
    m_failure = Failure::None;
    m_error.clear();
    QTemporaryFile spool;
    if (!spool.open()) {
        m_failure = Failure::Storage;
        m_error = spool.errorString();
        return false;
    }
    const Sink sink
        = [&spool](QByteArrayView bytes) { return spool.write(bytes.data(), bytes.size()) == bytes.size(); };
    bool produced = false;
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
            std::array<QVariant, PhoneRecord::FieldCount> values;
            while (q.next()) {
                ++n;
                if (!visiting)
                    continue;
                for (int f = 0; f < PhoneRecord::FieldCount; ++f)
                    values[f] = q.value(f);
                visiting = visit(n, bytesOf(values, nullptr));
            }
            if (q.lastError().isValid()) {
                readError = q.lastError().text();
                return false;
            }
            return true;
        };
        // The producer reads its own source once: a failure after it started is not tried again.
        produced = true;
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
            if (!insertRecords(db, bytes, inBatch, nullptr)) {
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
        if (m_rowsLoaded && !loadRows(db))
            m_rowsLoaded = false;
        m_knownCount += int(records);
        return Outcome::Done;
    });
    (void)produced;
    if (gaveUp && m_failure == Failure::None) {
        // The producer gave up with its own reason: nothing changed.
        m_failure = Failure::Storage;
        m_error = spool.errorString();
    }
    return done;
}

bool DatabasePhoneBookStore::forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit)
{
    return perform([&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY id LIMIT ?")
                      .arg(PhoneBookSchema::columnList(), PhoneBookSchema::ContactsTable));
        q.addBindValue(qMax(count, 0));
        if (!q.exec())
            return failed(q.lastError().text());
        int n = 0;
        int bad = 0;
        std::array<QVariant, PhoneRecord::FieldCount> values;
        while (q.next()) {
            ++n;
            for (int f = 0; f < PhoneRecord::FieldCount; ++f)
                values[f] = q.value(f);
            bool wrong = false;
            const QByteArray bytes = bytesOf(values, &wrong);
            bad += wrong;
            if (!visit(n, bytes))
                return Outcome::Done;
        }
        if (q.lastError().isValid())
            return n == 0 ? failed(q.lastError().text())
                          : (m_serverError = q.lastError().text(), Outcome::Spoiled);
        m_badRecords = bad;
        // Past the last row, as past the end of phone.dat: nothing.
        for (int r = n + 1; r <= count; ++r) {
            if (!visit(r, QByteArrayView()))
                break;
        }
        return Outcome::Done;
    });
}

std::optional<QByteArray> DatabasePhoneBookStore::readAll()
{
    QByteArray all;
    const int rows = recordCount();
    const bool ok = forEachRecord(rows, [&all](int, QByteArrayView bytes) {
        all.append(bytes);
        return true;
    });
    if (!ok)
        return std::nullopt;
    return all;
}
