#pragma once

#include "phonedb/DatabaseParams.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <future>

// The phone book store's own connection to the server (DatabaseConnection gives it its
// timeouts and TLS options): made when an operation needs it, with the tables brought to the
// current version, and made again after a loss, though not at every operation while the
// server is out of reach. Also whether the server is in reach at all, and, at start, whether
// it has answered yet.
class DatabaseStoreConnection
{
public:
    // The shortest wait between two failed connection attempts.
    static constexpr std::chrono::milliseconds RetryInterval {1000};

    // probesAway: the window's store, which must not wait for an attempt itself while the
    // server is out of reach. availabilityChanged: called when isAvailable() turns.
    DatabaseStoreConnection(
        DatabaseParams params, bool probesAway, std::function<void()> availabilityChanged);

    enum class Result {
        Connected,
        Reconnected, // after the server was out of reach (or not reached yet): what other desks
                     // did meanwhile is new
        Unreachable,
        Refused, // the server refused the tables (*error: the message for the user)
    };
    // Connects unless connected. ready: what the store does on every new connection before it
    // counts as made; false when the server was lost meanwhile. On Unreachable, *error holds
    // the server's reason when it gave one.
    Result connect(const std::function<bool(QSqlDatabase &)> &ready, QString *error);
    // At start: the server is first reached away from this thread, and until it answers (or
    // fails to) connect() gives Unreachable at once and isConnecting() is true. The first
    // connection after it counts as Reconnected: the index was read meanwhile without it.
    void connectAway();
    bool isConnecting() const { return m_connecting; }
    // Waits for the answer connectAway() is waiting for, if any (an operation the user asked
    // for rather fails on a real answer than on a server not asked yet).
    void awaitAnswer();

    bool isConnected() const { return m_connected; }
    bool isAvailable() const { return m_available; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    const QString &name() const { return m_name; }
    const DatabaseParams &params() const { return m_params; }

    // The next connect() tries at once.
    void retryNow() { m_lastAttemptFailed = false; }
    // The connection was lost: the server counts as out of reach until connected again.
    void drop();
    // Lets go of the connection without counting it as lost.
    void close();

private:
    // A connection tried on another thread got through; starts one at most every
    // RetryInterval.
    bool probeAnswered();
    void setAvailable(bool available);
    // A failed attempt: the connection is removed and the server counts as out of reach.
    Result unreachable();
    // Opens a connection on another thread and tells whether the server answered.
    std::future<bool> probe() const;
    // The connection made on this thread once a probe reached the server.
    Result attempt(const std::function<bool(QSqlDatabase &)> &ready, QString *error);

    DatabaseParams m_params;
    bool m_probesAway;
    std::function<void()> m_availabilityChanged;
    QString m_name;
    bool m_connected = false;
    bool m_available = true;
    bool m_lastAttemptFailed = false;
    bool m_connecting = false; // connectAway()'s probe has not answered yet
    QElapsedTimer m_sinceAttempt;
    std::future<bool> m_probe;
};
