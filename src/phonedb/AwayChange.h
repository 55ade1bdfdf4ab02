#pragma once

#include "phonebook/PhoneBookStore.h"
#include "phonedb/ContactRowMapping.h"
#include "phonedb/DatabaseParams.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

class QSqlError;

// A change's statements, run on a connection of their own on another thread while the
// window's thread goes on with its events (user input held): a row another client keeps locked
// holds the change until the lock timeout, never the window or a call.
namespace AwayChange {

enum class Outcome { Done, Refused, Failed };

struct Result {
    Outcome outcome = Outcome::Failed;
    bool reached = false; // the connection was made
    bool lost = false; // and then lost
    QString serverError;
    QString sqlState;
    bool rowExists = false; // a refused change's row is still there (changed, not deleted)
    std::vector<ContactRow> rows; // the rows made or changed, as they are now
    qint64 mark = -1; // the change counter right after the change
};

// The change's statements; they run on the other thread and must touch nothing of the caller.
using Statements = std::function<Outcome(QSqlDatabase &, Result &)>;

// Runs the statements on a new connection. On the application's thread that thread's events
// go on meanwhile and *running is true while they do; on any other thread they run there.
Result run(const DatabaseParams &params, const Statements &statements, bool *running);

// A statement failed: its reason and SQLSTATE.
Outcome failed(Result &result, const QSqlError &error);
// A change whose row id was not as read: refused, with whether the row is still there.
Outcome refused(QSqlDatabase &db, qint64 id, Result &result);

// What a change that did not get done (Refused or Failed) tells the user; location names the
// server for the message.
struct Verdict {
    PhoneBookStore::Failure failure = PhoneBookStore::Failure::None;
    QString message;
};
Verdict verdictOf(const Result &result, const QString &location);

} // namespace AwayChange
