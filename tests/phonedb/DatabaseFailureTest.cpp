// The reason a connection failed, as "Testar conexão" and duvcid-book say it: each reason that
// can be brought about on 127.0.0.1 against a real server, and none of them shows the password.
#include "phonedb/DatabaseFailure.h"
#include "phonedb/DatabaseSetupMessages.h"
#include "support/PostgresServer.h"
#include "support/SilentListener.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using DatabaseFailure::Reason;

// libpq's password file format: host:port:database:user:password, with : and \ escaped.
QByteArray pgpassLine(const DatabaseParams &p, const QString &password)
{
    // The backslashes are doubled before the colons are escaped. For "a:b\" this gives "a:b\\" and
    // then "a\:b\\". In the reverse order the backslash added before the colon would be doubled
    // too, giving "a\\:b\\".
    QString escaped = password;
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String(":"), QLatin1String("\\:"));
    // The last three fields go through one multi-argument arg(). Chained single arg() calls would
    // also replace a %n marker inside an earlier value, such as the password.
    return QStringLiteral("%1:%2:%3:%4:%5\n")
        .arg(p.host)
        .arg(p.port)
        .arg(p.database, p.user, escaped)
        .toUtf8();
}

} // namespace

TEST(DatabaseFailure, EachReasonAgainstARealServer)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    const QString database = server->createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(server->errorString());
    // The case list builds each case from this working set by changing one field.
    const DatabaseParams good {server->host(), server->port(), database, server->user(), server->password(),
        QStringLiteral("disable")};
    SilentListener silent;
    // A zero port means the listener did not bind, and the "no answer" case would then test
    // nothing.
    ASSERT_NE(silent.port(), 0);

    // Without a password libpq reads the file PGPASSFILE names.
    QTemporaryDir dir;
    // The cases that must find no password point PGPASSFILE at this empty file. Only the last case
    // uses the file that holds the real password.
    const QString emptyPass = dir.filePath(QStringLiteral("vazio"));
    const QString goodPass = dir.filePath(QStringLiteral("pgpass"));
    for (const auto &[path, line] :
        {std::pair {emptyPass, QByteArray()}, std::pair {goodPass, pgpassLine(good, server->password())}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(line);
        f.close();
        // libpq ignores a password file others may read.
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    struct Case {
        const char *what;
        // A captureless lambda converts to this function pointer. The listener port therefore
        // comes in as an argument instead of a capture.
        void (*change)(DatabaseParams &, int silentPort);
        Reason reason;
        QString passFile;
    };
    const Case cases[] = {
        {"works", [](DatabaseParams &, int) {}, Reason::None, emptyPass},
        {"wrong password", [](DatabaseParams &p, int) { p.password = QStringLiteral("errada 'x' \\y"); },
            Reason::Authentication, emptyPass},
        {"missing database", [](DatabaseParams &p, int) { p.database = QStringLiteral("nao_existe"); },
            Reason::NoSuchDatabase, emptyPass},
        {"closed port", [](DatabaseParams &p, int) { p.port = MosquittoBroker::freePort(); }, Reason::Refused,
            emptyPass},
        {"TLS required, server without",
            [](DatabaseParams &p, int) { p.sslMode = QStringLiteral("require"); }, Reason::TlsRequired,
            emptyPass},
        {"unknown host", [](DatabaseParams &p, int) { p.host = QStringLiteral("nao-existe.invalid"); },
            Reason::HostNotFound, emptyPass},
        {"no answer", [](DatabaseParams &p, int port) { p.port = port; }, Reason::Timeout, emptyPass},
        {"no password anywhere", [](DatabaseParams &p, int) { p.password.clear(); }, Reason::NoPassword,
            emptyPass},
        {"password from the password file", [](DatabaseParams &p, int) { p.password.clear(); }, Reason::None,
            goodPass},
    };
    for (const Case &c : cases) {
        // The variable is set again before each check, because libpq reads it each time it
        // connects.
        qputenv("PGPASSFILE", QFile::encodeName(c.passFile));
        DatabaseParams p = good;
        c.change(p, silent.port());
        const DatabaseFailure::Result r = DatabaseFailure::check(p);
        EXPECT_EQ(r.reason, c.reason) << c.what << ": " << r.text.toStdString();
        // The whole text is compared, built from the same message and describe() that check() is
        // expected to use, not just the reason.
        if (c.reason == Reason::None)
            EXPECT_EQ(r.text, DatabaseSetupMessages::TestWorked.arg(p.describe())) << c.what;
        else
            EXPECT_EQ(
                r.text, DatabaseSetupMessages::TestFailed.arg(DatabaseFailure::describe(c.reason, p, {})))
                << c.what;
        // No case may leak the real password or the wrong one, whatever the reason.
        EXPECT_FALSE(r.text.contains(server->password())) << c.what;
        EXPECT_FALSE(r.text.contains(QStringLiteral("errada"))) << c.what;
    }
    // The variable is unset so that later tests in the same process do not read this temporary
    // file.
    qunsetenv("PGPASSFILE");
}

// classify() is fed driver messages that this server cannot produce, so no connection is made.
TEST(DatabaseFailure, DriverWordsNotSeenOnThisServer)
{
    // With five fields, sslMode keeps its default.
    const DatabaseParams p {QStringLiteral("db"), 5432, QStringLiteral("agenda"), QStringLiteral("loja"),
        QStringLiteral("s3gr3d0 'x'")};
    struct Case {
        const char *text;
        Reason reason;
    };
    // The two pg_hba messages differ only in their last words, and those words alone choose
    // between TlsRefused and NotAllowed.
    const Case cases[] = {
        {"FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"loja\", database \"agenda\", no "
         "encryption",
            Reason::TlsRefused},
        {"FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"loja\", database \"agenda\", SSL "
         "encryption",
            Reason::NotAllowed},
        {"connection to server at \"10.9.9.9\", port 5432 failed: No route to host", Reason::Unreachable},
        {"SSL error: certificate verify failed", Reason::TlsCertificate},
        {"server certificate for \"db\" does not match host name \"x\"", Reason::TlsCertificate},
        {"FATAL:  role \"loja\" does not exist", Reason::Authentication},
        {"FATAL:  too many connections for role \"loja\"", Reason::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DatabaseFailure::classify(QString::fromUtf8(c.text)), c.reason) << c.text;

    // The driver's own words are quoted only for an unknown reason, and a password in them is masked.
    const QString other = DatabaseFailure::describe(
        Reason::Other, p, QStringLiteral("invalid option near s3gr3d0 'x' %1 %2"));
    // The password is masked as "****" and the literal "%1 %2" survive. This shows that describe()
    // does not substitute markers found in driver text.
    EXPECT_FALSE(other.contains(p.password));
    EXPECT_TRUE(other.contains(QStringLiteral("**** %1 %2"))) << other.toStdString();
    EXPECT_TRUE(other.contains(QStringLiteral("db:5432")));
    // For a known reason the text names host:port and the user, and it never quotes the driver or
    // the password.
    EXPECT_EQ(DatabaseFailure::describe(Reason::Authentication, p, {}),
        QStringLiteral("o servidor db:5432 recusou o usuário ou a senha: confira o usuário loja e a senha."));
}
