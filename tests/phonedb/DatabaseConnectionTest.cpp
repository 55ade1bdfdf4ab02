/*
 * Opens real connections to a new database on the shared PostgreSQL test server through
 * DatabaseConnection. The fixture gets the server and a fresh database for each test, and params()
 * packs them with TLS off. Each test opens a connection under a unique name, checks it, then
 * removes that name.
 */
#include "phonedb/DatabaseConnection.h"
#include "support/PostgresServer.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

class DatabaseConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        server = PostgresServer::shared(&error);
        // An ASSERT in SetUp stops the test before its body runs, so no test uses a null server or
        // an empty database name.
        ASSERT_TRUE(server) << qPrintable(error);
        database = server->createUniqueDatabase();
        ASSERT_FALSE(database.isEmpty()) << qPrintable(server->errorString());
    }
    DatabaseParams params() const
    {
        return {server->host(), server->port(), database, server->user(), server->password(),
            QStringLiteral("disable")};
    }
    PostgresServer *server = nullptr;
    QString database;
};

TEST_F(DatabaseConnectionTest, APasswordWithQuotesBlanksAndBackslashesOpensTheDatabase)
{
    // The test only proves something if the shared password really holds both a backslash and a
    // single quote.
    ASSERT_TRUE(
        server->password().contains(QLatin1Char('\\')) && server->password().contains(QLatin1Char('\'')));
    const QString name = DatabaseConnection::uniqueName(QStringLiteral("test"));
    {
        // The inner block ends so that db and q are destroyed before remove() drops the connection
        // name.
        QSqlDatabase db = DatabaseConnection::open(params(), name);
        ASSERT_TRUE(db.isOpen()) << qPrintable(db.lastError().text());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_database()")) && q.next());
        EXPECT_EQ(q.value(0).toString(), database);
    }
    DatabaseConnection::remove(name);
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST_F(DatabaseConnectionTest, AWrongPasswordIsRefusedAndNotRepeatedInTheError)
{
    DatabaseParams wrong = params();
    wrong.password = QStringLiteral("errada 'x' \\y");
    const QString name = DatabaseConnection::uniqueName(QStringLiteral("test"));
    {
        QSqlDatabase db = DatabaseConnection::open(wrong, name);
        EXPECT_FALSE(db.isOpen());
        // Both the whole wrong password and a fragment of it are checked, so a partly quoted
        // password in the error also fails.
        EXPECT_FALSE(db.lastError().text().contains(wrong.password));
        EXPECT_FALSE(db.lastError().text().contains(QStringLiteral("errada")));
    }
    DatabaseConnection::remove(name);
}

} // namespace
