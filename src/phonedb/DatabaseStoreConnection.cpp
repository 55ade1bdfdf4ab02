// Keeps the phone book store's connection to the server and tracks the server's outages.
#include "phonedb/DatabaseStoreConnection.h"

#include "phonedb/DatabaseConnection.h"
#include "phonedb/PhoneBookSchema.h"

#include <QSqlError>
#include <QSqlQuery>

DatabaseStoreConnection::DatabaseStoreConnection(
    DatabaseParams params, bool probesAway, std::function<void()> availabilityChanged)
    : m_params(std::move(params))
    , m_probesAway(probesAway)
    , m_availabilityChanged(std::move(availabilityChanged))
    , m_name(DatabaseConnection::uniqueName(QStringLiteral("phonebook")))
{
}

DatabaseStoreConnection::Result DatabaseStoreConnection::connect(
    const std::function<bool(QSqlDatabase &)> &ready, QString *error)
{
    if (m_connected)
        return Result::Connected;
    if (m_connecting) {
        if (m_probe.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return Result::Unreachable;
        m_connecting = false;
        if (!m_probe.get()) {
            // Out of reach from the start: the beat tries again as after an outage. The status
            // said "connecting" until now, so it is told even though isAvailable() stays false.
            m_lastAttemptFailed = true;
            if (m_availabilityChanged)
                m_availabilityChanged();
            return Result::Unreachable;
        }
        const Result result = attempt(ready, error);
        if (!m_available && m_availabilityChanged)
            m_availabilityChanged();
        return result;
    }
    if (m_lastAttemptFailed) {
        // The window's store does not try again itself until a probe away from its thread has
        // reached the server: against a host that is switched off every attempt lasts the whole
        // connect timeout, and the window would freeze at each beat.
        if (m_probesAway && !probeAnswered())
            return Result::Unreachable;
        // A server that just refused is not asked again at every lookup of a call log.
        if (!m_probesAway && m_sinceAttempt.isValid() && m_sinceAttempt.elapsed() < RetryInterval.count())
            return Result::Unreachable;
    }
    return attempt(ready, error);
}

DatabaseStoreConnection::Result DatabaseStoreConnection::attempt(
    const std::function<bool(QSqlDatabase &)> &ready, QString *error)
{
    m_sinceAttempt.start();
    m_lastAttemptFailed = true;
    {
        QSqlDatabase db = DatabaseConnection::open(m_params, m_name);
        if (!db.isOpen()) {
            *error = db.lastError().text();
            db = QSqlDatabase();
            return unreachable();
        }
        QString schemaError;
        if (!PhoneBookSchema::upgrade(db, &schemaError)) {
            // Lost on the way, the server is out of reach; otherwise it refused the tables.
            const bool lost = !QSqlQuery(db).exec(QStringLiteral("SELECT 1"));
            db = QSqlDatabase();
            if (lost)
                return unreachable();
            DatabaseConnection::remove(m_name);
            *error = schemaError;
            return Result::Refused;
        }
        if (!ready(db)) {
            db = QSqlDatabase();
            return unreachable();
        }
    }
    m_connected = true;
    m_lastAttemptFailed = false;
    // Also the first connection after connectAway(), which finds m_available false.
    const bool back = !m_available;
    setAvailable(true);
    return back ? Result::Reconnected : Result::Connected;
}

DatabaseStoreConnection::Result DatabaseStoreConnection::unreachable()
{
    DatabaseConnection::remove(m_name);
    setAvailable(false);
    return Result::Unreachable;
}

bool DatabaseStoreConnection::probeAnswered()
{
    if (m_probe.valid()) {
        if (m_probe.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
        if (m_probe.get())
            return true;
    }
    if (!m_sinceAttempt.isValid() || m_sinceAttempt.elapsed() >= RetryInterval.count()) {
        m_sinceAttempt.start();
        m_probe = probe();
    }
    return false;
}

std::future<bool> DatabaseStoreConnection::probe() const
{
    return std::async(std::launch::async, [params = m_params] {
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

void DatabaseStoreConnection::connectAway()
{
    if (m_connected || m_connecting)
        return;
    m_connecting = true;
    // Not reached yet: what is kept in memory answers, as during an outage. No notice: the
    // status is read after the start and says "connecting".
    m_available = false;
    m_sinceAttempt.start();
    m_probe = probe();
}

void DatabaseStoreConnection::awaitAnswer()
{
    if (m_connecting)
        m_probe.wait();
}

void DatabaseStoreConnection::drop()
{
    DatabaseConnection::remove(m_name);
    m_connected = false;
    setAvailable(false);
}

void DatabaseStoreConnection::close()
{
    DatabaseConnection::remove(m_name);
    m_connected = false;
}

void DatabaseStoreConnection::setAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    if (m_availabilityChanged)
        m_availabilityChanged();
}
