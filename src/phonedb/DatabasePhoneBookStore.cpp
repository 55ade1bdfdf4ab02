// The shared phone book's store: opening and closing it, running each operation on its
// connection (once more on a new one when the old one was lost), and the reads.
#include "phonedb/DatabasePhoneBookStore.h"

#include "phonedb/DatabaseListener.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "phonedb/PhoneBookSchema.h"

#include <QSqlError>
#include <QSqlQuery>

DatabasePhoneBookStore::DatabasePhoneBookStore(DatabaseParams params, bool listens)
    : m_listens(listens)
    , m_link(std::move(params), listens, [this] { notify(); })
{
}

DatabasePhoneBookStore::~DatabasePhoneBookStore()
{
    m_listens = false;
    close();
}

std::unique_ptr<PhoneBookStore> DatabasePhoneBookStore::openAnother() const
{
    return std::make_unique<DatabasePhoneBookStore>(m_link.params(), false);
}

bool DatabasePhoneBookStore::openAway()
{
    if (!m_listens)
        return open();
    m_open = true;
    if (!m_listener)
        m_listener = std::make_unique<DatabaseListener>([this] { changedElsewhere(); }, [this] { tick(); });
    m_failure = Failure::None;
    m_error.clear();
    m_link.connectAway();
    m_listener->tickSoon();
    return true;
}

bool DatabasePhoneBookStore::open()
{
    m_open = true;
    if (m_listens && !m_listener) {
        m_listener = std::make_unique<DatabaseListener>([this] { changedElsewhere(); }, [this] { tick(); });
    }
    m_failure = Failure::None;
    m_error.clear();
    m_link.awaitAnswer();
    m_link.retryNow();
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
    m_link.close();
    m_open = false;
}

bool DatabasePhoneBookStore::ensureConnected()
{
    QString error;
    switch (m_link.connect([this](QSqlDatabase &db) { return ready(db); }, &error)) {
    case DatabaseStoreConnection::Result::Connected:
        return true;
    case DatabaseStoreConnection::Result::Reconnected:
        // Back after an outage: what other desks did meanwhile is only known now.
        ++m_changes;
        return true;
    case DatabaseStoreConnection::Result::Unreachable:
        if (!error.isEmpty())
            m_serverError = error;
        return false;
    case DatabaseStoreConnection::Result::Refused:
        m_failure = Failure::Storage;
        m_error = error;
        return false;
    }
    return false;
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
    m_link.awaitAnswer();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ensureConnected())
            break;
        QSqlDatabase db = m_link.database();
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
        m_link.drop();
        if (outcome == Outcome::Spoiled)
            break;
    }
    if (m_failure == Failure::None) {
        m_failure = Failure::Unreachable;
        m_error = DatabaseStoreMessages::Unreachable.arg(location());
    }
    return false;
}

QByteArray DatabasePhoneBookStore::markOf(QSqlDatabase &db)
{
    const QString state = PhoneBookSchema::tableState(db, &m_serverError);
    if (state.isEmpty())
        return {};
    return (location() + QLatin1Char('|') + state).toUtf8();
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

int DatabasePhoneBookStore::recordCount()
{
    // Asked by every recount, also at start: not a reason to wait for the server.
    if (m_link.isConnecting())
        return qMax(1, m_knownCount);
    if (!m_numbering.isLoaded()) {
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
    m_knownCount = m_numbering.size();
    return qMax(1, m_knownCount);
}

void DatabasePhoneBookStore::setDeskCount(int records)
{
    m_knownCount = records;
    m_deskTold = true;
}

QByteArray DatabasePhoneBookStore::readBytes(int n)
{
    QByteArray bytes;
    if (n < 1)
        return bytes;
    perform([&](QSqlDatabase &db) {
        if (!haveRows(db))
            return Outcome::Failed;
        // Counted at the desk, not heard of here yet: another desk's addition whose notice is
        // still on its way.
        if (n > m_numbering.size() && n <= m_knownCount && !catchUp(db))
            return Outcome::Failed;
        if (n > m_numbering.size() || (m_deskTold && n > m_knownCount)) {
            // Shown blank: a save of it adds a contact, never over one another desk added and
            // the desk has not counted yet.
            m_numbering.rememberBlank(n);
            return Outcome::Done;
        }
        const qint64 id = m_numbering.idAt(n);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT row_version, %1 FROM %2 WHERE id = ?")
                      .arg(PhoneBookSchema::columnList(), PhoneBookSchema::ContactsTable));
        q.addBindValue(id);
        if (!q.exec())
            return failed(q.lastError().text());
        if (!q.next()) {
            // Deleted at another desk, and the notice not here yet: a save of it is refused.
            m_numbering.rememberRead(n, {id, ContactRow::Gone});
            return Outcome::Done;
        }
        bytes = ContactRowMapping::bytesAt(q, 1);
        m_numbering.rememberRead(n, {id, q.value(0).toInt()});
        return Outcome::Done;
    });
    return bytes;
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
        while (q.next()) {
            ++n;
            bool wrong = false;
            const QByteArray bytes = ContactRowMapping::bytesAt(q, 0, &wrong);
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
