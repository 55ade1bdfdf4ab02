#include "phonedb/DatabaseConnection.h"

#include <QAtomicInteger>
#include <QStringList>

QString DatabaseParams::describe() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

namespace DatabaseConnection {

QSqlDatabase open(const DatabaseParams &params, const QString &connectionName)
{
    remove(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(params.host);
    db.setPort(params.port);
    db.setDatabaseName(params.database);
    db.setUserName(params.user);
    // The driver quotes the password itself, so quotes, blanks and backslashes pass as typed.
    if (!params.password.isEmpty())
        db.setPassword(params.password);
    db.setConnectOptions(QStringList {QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds),
        QStringLiteral("sslmode=%1").arg(params.sslMode), QStringLiteral("application_name=duvcid"),
        // A server that goes away mid-query (switched off, cable out) is noticed in seconds,
        // not after the system's TCP timeout of many minutes.
        QStringLiteral("keepalives=1"), QStringLiteral("keepalives_idle=5"),
        QStringLiteral("keepalives_interval=2"), QStringLiteral("keepalives_count=2"),
        QStringLiteral("tcp_user_timeout=%1").arg(ConnectTimeoutSeconds * 1000),
        // Set by the server for the session before the first statement, so none goes without.
        QStringLiteral("options='-c statement_timeout=%1s -c lock_timeout=%2s'")
            .arg(StatementTimeoutSeconds)
            .arg(LockTimeoutSeconds)}
                             .join(QLatin1Char(';')));
    db.open();
    return db;
}

void remove(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString uniqueName(const QString &purpose)
{
    static QAtomicInteger<int> next = 0;
    return QStringLiteral("duvcid-%1-%2").arg(purpose).arg(next.fetchAndAddRelaxed(1));
}

} // namespace DatabaseConnection
