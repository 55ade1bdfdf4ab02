// Runs a change of the shared phone book away from the window's thread and reads how it ended.
#include "phonedb/AwayChange.h"

#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "phonedb/PhoneBookSchema.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <future>

namespace AwayChange {

Result run(const DatabaseParams &params, const Statements &statements, bool *running)
{
    // params is copied into the work, while statements is held by reference; this holds because
    // run does not return before the work has ended.
    const auto work = [params, &statements] {
        Result result;
        const QString name = DatabaseConnection::uniqueName(QStringLiteral("change"));
        {
            QSqlDatabase db = DatabaseConnection::open(params, name);
            if (db.isOpen()) {
                result.reached = true;
                result.outcome = statements(db, result);
                // After a failure a trivial query tells a connection that is gone from a statement
                // the server refused; verdictOf reports the first as Unreachable.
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
    // Without an application, or off its thread, there is no event loop to keep running, so the
    // work simply runs here.
    if (!app || QThread::currentThread() != app->thread())
        return work();
    *running = true;
    // The guard clears *running on every way out, including a rethrow from get.
    const auto over = qScopeGuard([running] { *running = false; });
    QEventLoop loop;
    std::future<Result> done = std::async(std::launch::async, [&] {
        Result result = work();
        // The quit is queued, so it waits in the loop's event queue; a change that ends between
        // the readiness check and exec still stops the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        return result;
    });
    // Calls, the beat and other desks' notices go on; the windows take no input meanwhile.
    if (done.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // get hands back the result, or rethrows anything the work threw.
    return done.get();
}

Outcome failed(Result &result, const QSqlError &error)
{
    result.serverError = error.text();
    // The native error code is kept apart, so verdictOf can match particular SQLSTATEs.
    result.sqlState = error.nativeErrorCode();
    return Outcome::Failed;
}

Outcome refused(QSqlDatabase &db, qint64 id, Result &result)
{
    QSqlQuery exists(db);
    exists.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE id = ?").arg(PhoneBookSchema::ContactsTable));
    exists.addBindValue(id);
    // A failure of this check turns the refusal into Failed, with the check's own error.
    if (!exists.exec())
        return failed(result, exists.lastError());
    // A row still present means its version moved on (ChangedElsewhere); no row means it was
    // deleted.
    result.rowExists = exists.next();
    return Outcome::Refused;
}

Verdict verdictOf(const Result &result, const QString &location)
{
    using Failure = PhoneBookStore::Failure;
    if (result.outcome == Outcome::Refused) {
        if (result.rowExists)
            return {Failure::ChangedElsewhere, DatabaseStoreMessages::ChangedElsewhere};
        return {Failure::DeletedElsewhere, DatabaseStoreMessages::DeletedElsewhere};
    }
    // Refusals are handled first, so a refused change never reads as Unreachable.
    if (!result.reached || result.lost)
        return {Failure::Unreachable, DatabaseStoreMessages::Unreachable.arg(location)};
    // lock_not_available, query_canceled: another client held the row or the table too long.
    if (result.sqlState == u"55P03" || result.sqlState == u"57014")
        return {Failure::Storage,
            DatabaseStoreMessages::HeldElsewhere.arg(DatabaseConnection::LockTimeoutSeconds)};
    // Any other failure passes the server's own text to the user.
    return {Failure::Storage, DatabaseStoreMessages::ServerRefused.arg(result.serverError)};
}

} // namespace AwayChange
