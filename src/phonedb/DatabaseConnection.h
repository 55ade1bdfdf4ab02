#pragma once

#include "phonedb/DatabaseParams.h"

#include <QSqlDatabase>

// One named connection of Qt SQL's PostgreSQL driver. Qt connections belong to the thread
// that made them, so each thread (the window's, the index rebuild's) opens its own.
namespace DatabaseConnection {

// Seconds a connection attempt may take before it counts as "server unreachable".
constexpr int ConnectTimeoutSeconds = 5;
// Every statement of every connection gives up after these: a row or table another client
// keeps locked (an uncommitted UPDATE) fails a change after LockTimeoutSeconds, and no
// statement runs on for ever.
constexpr int LockTimeoutSeconds = 3;
constexpr int StatementTimeoutSeconds = 30;

// Adds (or replaces) the named connection with these parameters and opens it; check
// isOpen() and lastError() on the answer.
QSqlDatabase open(const DatabaseParams &params, const QString &connectionName);
// Closes and removes the named connection.
void remove(const QString &connectionName);
// A name no other connection of this process uses.
QString uniqueName(const QString &purpose);

} // namespace DatabaseConnection
