// duvcid-book --database as a script runs it: the connection string's refusals (a password on
// the command line above all) never repeat what was typed, the password comes from the password
// file or the program's settings for that same server, and a failed connection says why.
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneRecord.h"
#include "phonedb/DatabaseFailure.h"
#include "phonedb/DatabasePhoneBookStore.h"
#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseSetupMessages.h"
#include "support/PostgresServer.h"
#include "support/TempAppDir.h"

#include "../../tools/duvcid-book/BookMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace M = DatabaseSetupMessages;

// Result of one tool run; status stays -1, and both texts stay empty, when the process did not end
// normally within the wait.
struct BookRun {
    int status = -1;
    QString out;
    QString err;
};

// Runs the built duvcid-book with exactly the given environment, so its settings and password file
// come from a Home, and waits up to 60 seconds; a timeout or crash returns the -1 BookRun instead
// of hanging the test.
BookRun book(const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DUVCID_BUILD_DIR "/duvcid-book"), args);
    BookRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    // Both streams are read only after exit and decoded as UTF-8.
    r.status = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A settings store and a password file of the run's own, never the user's.
class Home
{
public:
    // XDG_CONFIG_HOME points at config/ under the run's folder, the tree setSettings() writes
    // into, and PGPASSFILE names an empty file from the start, so a run never reads the user's own
    // settings or password file.
    Home()
    {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        setPassFile(QByteArray());
    }
    void setPassFile(const QByteArray &content)
    {
        const QString path = dir.filePath(QStringLiteral("pgpass"));
        QFile f(path);
        // Truncate lets a later call replace what an earlier one wrote.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        // Owner-only permissions, because libpq ignores a password file that group or others can
        // read.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        env.insert(QStringLiteral("PGPASSFILE"), path);
    }
    void setSettings(const DatabaseParams &params)
    {
        // Written as an INI file under the same config tree; Store::Server selects the server
        // store with these params.
        QSettings conf(dir.filePath(QStringLiteral("config/DuvCid/DuvCid.conf")), QSettings::IniFormat);
        DatabaseSettings s;
        s.store = DatabaseSettings::Store::Server;
        s.params = params;
        s.save(conf);
    }

    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

// Escapes a password-file field, backslash first and then colon, so the backslashes added for
// colons are not doubled: a:b\c becomes a\:b\\c.
QString escapedForPassFile(QString text)
{
    return text.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String(":"), QLatin1String("\\:"));
}

// One record's bytes with only the name and first phone filled in.
QByteArray record(const char *name, const char *phone = "1133334444")
{
    PhoneRecord r;
    r[PhoneRecord::Nome] = QString::fromLatin1(name);
    r[PhoneRecord::LFone1] = QString::fromLatin1(phone);
    return r.toBytes();
}

// A connection string naming the database as typed: quotes and backslashes escaped, the value
// quoted for its blanks.
QString conninfoFor(const PostgresServer &server, const QString &database)
{
    // Backslashes are doubled before quotes are escaped, else the backslash added to each quote
    // would be doubled too: d'x \y becomes d\'x \\y inside dbname='...'.
    QString quoted = database;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("'"), QLatin1String("\\'"));
    return QStringLiteral("host=%1 port=%2 dbname='%3' user=%4 sslmode=disable")
        .arg(server.host())
        .arg(server.port())
        .arg(quoted, server.user());
}

} // namespace

// Every case must exit with status 2 and exactly its message, and stderr must never contain s3gr,
// the marker typed into the refused values.
TEST(BookToolDatabase, RefusalsNeverRepeatWhatWasTyped)
{
    TempAppDir app;
    Home home;
    struct Case {
        QStringList args;
        QString err;
    };
    // The first value carries a password keyword and the second a word without an equals sign
    // after its quoted part; the others are argument errors given with a harmless connection
    // string.
    const Case cases[] = {
        {{QStringLiteral("--database"), QStringLiteral("host=db password='s3gr\\'e d\\\\o'"),
             QStringLiteral("copy-to-server")},
            BookMessages::BadDatabase.arg(M::ConnInfoPassword)},
        {{QStringLiteral("--database"), QStringLiteral("host=db dbname='s3gr'e d\\o"),
             QStringLiteral("copy-from-server")},
            BookMessages::BadDatabase.arg(M::ConnInfoNoEquals)},
        {{QStringLiteral("copy-to-server")},
            BookMessages::NeedsDatabase.arg(QStringLiteral("copy-to-server"))},
        {{QStringLiteral("--database"), QStringLiteral("host=db"), QStringLiteral("import")},
            BookMessages::WrongArguments.arg(QStringLiteral("import"), BookMessages::OneFile)},
        // Refused before any connection: the host "db" does not exist.
        {{QStringLiteral("--database"), QStringLiteral("host=db"), QStringLiteral("lookup"),
             QStringLiteral("abc")},
            BookMessages::NotANumber.arg(QStringLiteral("abc"))},
        {{QStringLiteral("--database"), QStringLiteral("host=db"), QStringLiteral("export"),
             QStringLiteral("contatos.txt")},
            BookMessages::UnknownFormat.arg(QStringLiteral("contatos.txt"))},
        {{QStringLiteral("--database"), QStringLiteral("host=db"), QStringLiteral("copy-to-server"),
             QStringLiteral("x")},
            BookMessages::WrongArguments.arg(QStringLiteral("copy-to-server"), BookMessages::NoArguments)},
    };
    for (const Case &c : cases) {
        const BookRun r = book(QStringList {QStringLiteral("--dir"), app.path()} + c.args, home.env);
        EXPECT_EQ(r.status, 2) << c.args.join(u' ').toStdString();
        EXPECT_EQ(r.err.trimmed(), c.err) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("s3gr"))) << r.err.toStdString();
    }
}

TEST(BookToolDatabase, PasswordFromThePasswordFileOrTheSettingsOfThatServer)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    // A database name with a quote, blanks and a backslash goes through the connection string,
    // the password file and the settings as typed.
    const QString database = QStringLiteral("agenda d'x \\y %1").arg(::getpid());
    // createDatabase() wraps the name in double quotes, which is enough here since the name holds
    // none.
    ASSERT_TRUE(server->createDatabase(database)) << qPrintable(server->errorString());
    // Holds no password: the connection string built from it carries none, and describe() later
    // gets this same target.
    const DatabaseParams target {
        server->host(), server->port(), database, server->user(), QString(), QStringLiteral("disable")};
    // Same quoting as conninfoFor(), applied to the target's fields.
    QString quoted = database;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("'"), QLatin1String("\\'"));
    const QString conninfo = QStringLiteral("host=%1 port=%2 dbname='%3' user=%4 sslmode=disable")
                                 .arg(target.host)
                                 .arg(target.port)
                                 .arg(quoted, target.user);
    TempAppDir app;
    app.write(QStringLiteral("phone.dat"), record("Ana"));
    // One password-file line, host:port:database:user:password, with the database and password
    // escaped for the colons and backslashes that format treats specially.
    const QByteArray passLine
        = QStringLiteral("%1:%2:%3:%4:%5\n")
              .arg(target.host)
              .arg(target.port)
              .arg(escapedForPassFile(target.database), target.user, escapedForPassFile(server->password()))
              .toUtf8();
    // Right password but for the database outra, so it must not be offered to this database;
    // sameServer matches exactly, and wrongPassword matches but is refused by the server.
    DatabaseParams otherDatabase = target;
    otherDatabase.database = QStringLiteral("outra");
    otherDatabase.password = server->password();
    DatabaseParams sameServer = target;
    sameServer.password = server->password();
    DatabaseParams wrongPassword = target;
    wrongPassword.password = QStringLiteral("errada");

    // TestFailed with an empty detail, trimmed; a success case checks that stderr does not contain
    // it.
    const QString failed = M::TestFailed.arg(QString()).trimmed();
    struct Case {
        const char *what;
        QByteArray passFile;
        std::optional<DatabaseParams> settings;
        DatabaseFailure::Reason reason;
    };
    const Case cases[] = {
        {"nowhere", {}, std::nullopt, DatabaseFailure::Reason::NoPassword},
        {"settings of another database", {}, otherDatabase, DatabaseFailure::Reason::NoPassword},
        {"settings, wrong password", {}, wrongPassword, DatabaseFailure::Reason::Authentication},
        {"password file", passLine, std::nullopt, DatabaseFailure::Reason::None},
        {"settings of this server", {}, sameServer, DatabaseFailure::Reason::None},
    };
    for (const Case &c : cases) {
        // A fresh Home per case, so no password file or settings carry over from one case into the
        // next.
        Home home;
        home.setPassFile(c.passFile);
        if (c.settings)
            home.setSettings(*c.settings);
        // --replace, because both success cases copy into the same database and the second would
        // otherwise be refused for the contacts the first left there.
        const BookRun r = book({QStringLiteral("--dir"), app.path(), QStringLiteral("--database"), conninfo,
                                   QStringLiteral("copy-to-server"), QStringLiteral("--replace")},
            home.env);
        if (c.reason == DatabaseFailure::Reason::None) {
            EXPECT_FALSE(r.err.contains(failed)) << c.what << ": " << r.err.toStdString();
            // Connected: the copy itself ran.
            EXPECT_EQ(r.status, 0) << c.what << ": " << r.err.toStdString();
        } else {
            EXPECT_EQ(r.status, 1) << c.what;
            // The exact failure text, built from describe() with the reason, the password-free
            // target and an empty third argument.
            EXPECT_EQ(r.err.trimmed(),
                BookMessages::ConnectionFailed.arg(
                    M::TestFailed.arg(DatabaseFailure::describe(c.reason, target, {}))))
                << c.what;
        }
        // Whatever the outcome, the superuser's password never reaches stderr.
        EXPECT_FALSE(r.err.contains(server->password())) << c.what;
    }
}

TEST(BookToolDatabase, CopyToTheServerAndBack)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    // A name of only letters, digits and underscores, so the plain dbname= below needs no quoting.
    const QString database = server->createUniqueDatabase();
    ASSERT_FALSE(database.isEmpty()) << qPrintable(server->errorString());
    Home home;
    // The settings hold the password; the connection string carries none.
    home.setSettings({server->host(), server->port(), database, server->user(), server->password(),
        QStringLiteral("disable")});
    const QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 sslmode=disable")
                                 .arg(server->host())
                                 .arg(server->port())
                                 .arg(database, server->user());
    TempAppDir app;
    const QByteArray original = record("Ana") + record("Bia") + record("Caio");
    app.write(QStringLiteral("phone.dat"), original);
    const auto run = [&](const QStringList &args) {
        return book(
            QStringList {QStringLiteral("--dir"), app.path(), QStringLiteral("--database"), conninfo} + args,
            home.env);
    };

    // Three records copied from the folder's phone.dat into an empty database.
    BookRun r = run({QStringLiteral("copy-to-server")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("3 registros copiados"))) << r.err.toStdString();

    // Again: the server has contacts now, kept unless --replace.
    r = run({QStringLiteral("copy-to-server")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(BookMessages::UseReplace)) << r.err.toStdString();
    // A different local phone book, so the next check shows that copy-from-server replaced it
    // rather than leaving it.
    app.write(QStringLiteral("phone.dat"), record("Local"));
    r = run({QStringLiteral("copy-from-server")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Byte for byte the three records first copied up.
    EXPECT_EQ(app.read(QStringLiteral("phone.dat")), original);
    EXPECT_EQ(app.read(QStringLiteral("index.tmp")).size(), 3 * 154) << "the index follows the new phone.dat";

    // With --replace, the same copy that was refused now succeeds.
    r = run({QStringLiteral("copy-to-server"), QStringLiteral("--replace")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
}

// Every command with --database works on the server's phone book, one after the other as a
// script would: what one writes, the next reads. The program folder is never touched. The
// database name has a quote, blanks and a backslash; the password (from the settings) has
// quotes, a blank and a backslash.
TEST(BookToolDatabase, EveryCommandWorksOnTheServersPhoneBook)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    // Name with double and single quotes, blanks and a backslash, plus the process id so test
    // processes sharing the server do not collide.
    const QString database = QStringLiteral("livro \"d'a\" \\z %1").arg(::getpid());
    // Created through psql with each double quote doubled, as a quoted SQL identifier needs: livro
    // "d'a" becomes livro ""d'a"".
    ASSERT_TRUE(server->psql(QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE \"%1\"").arg(QString(database).replace(u'"', QLatin1String("\"\"")))))
        << qPrintable(server->errorString());
    Home home;
    home.setSettings({server->host(), server->port(), database, server->user(), server->password(),
        QStringLiteral("disable")});
    TempAppDir app;
    // Input and output files live outside the program folder, so the final check that the folder
    // stays empty is not disturbed by them.
    QTemporaryDir files;
    const QString backupIn = files.filePath(QStringLiteral("in.dat"));
    {
        QFile f(backupIn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(record("Ana", "1133334444") + record("Bia", "2122223333"));
    }
    const QString vcard = files.filePath(QStringLiteral("novos.vcf"));
    {
        QFile f(vcard);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Caio\r\nTEL:1144445555\r\nEND:VCARD\r\n");
    }
    const QString backupOut = files.filePath(QStringLiteral("out.dat"));
    // A zero-byte file, for a restore that would bring nothing.
    const QString empty = files.filePath(QStringLiteral("vazio.dat"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString csv = files.filePath(QStringLiteral("out.csv"));

    // out is compared whole only for a step that should succeed; err is a containment check, so an
    // empty err checks nothing.
    struct Step {
        QStringList args;
        int status;
        QString out; // the whole standard output
        QString err; // part of standard error
    };
    // The steps share the server's state in order: the first restore brings two contacts, import
    // adds Caio as the third, export and backup see three, the refused restores leave them, and
    // the last restore with --replace goes back to two; a lookup of (11) 4444-5555 matches Caio's
    // digits as record 3, and an unknown number prints 0 and a dash.
    const Step steps[] = {
        {{QStringLiteral("restore"), backupIn}, 0, {}, BookMessages::Restored.arg(backupIn).arg(2)},
        {{QStringLiteral("list")}, 0, QStringLiteral("1\tAna\t1133334444\n2\tBia\t2122223333\n"), {}},
        {{QStringLiteral("import"), vcard}, 0, {}, {}},
        {{QStringLiteral("lookup"), QStringLiteral("(11) 4444-5555")}, 0, QStringLiteral("3\tCaio\n"), {}},
        {{QStringLiteral("lookup"), QStringLiteral("2122223333"), QStringLiteral("--json")}, 0,
            QStringLiteral("{\"number\":\"2122223333\",\"record\":2,\"nome\":\"Bia\"}\n"), {}},
        {{QStringLiteral("lookup"), QStringLiteral("99998888")}, 0, QStringLiteral("0\t-\n"), {}},
        {{QStringLiteral("export"), csv}, 0, {}, BookMessages::Exported.arg(3).arg(csv)},
        {{QStringLiteral("backup"), backupOut}, 0, {}, BookMessages::BackupDone.arg(3).arg(backupOut)},
        {{QStringLiteral("restore"), vcard}, 1, {},
            BookMessages::NotABackup.arg(vcard).arg(QFileInfo(vcard).size())},
        // Nothing restored is never an empty phone book, and three contacts are not replaced
        // unasked.
        {{QStringLiteral("restore"), empty}, 1, {}, BookMessages::EmptyBackup.arg(empty)},
        {{QStringLiteral("restore"), backupIn}, 1, {}, BookMessages::RestoreNeedsReplaceShared.arg(3)},
        {{QStringLiteral("list")}, 0,
            QStringLiteral("1\tAna\t1133334444\n2\tBia\t2122223333\n3\tCaio\t1144445555\n"), {}},
        {{QStringLiteral("restore"), backupIn, QStringLiteral("--replace")}, 0, {},
            BookMessages::Restored.arg(backupIn).arg(2)},
        {{QStringLiteral("list")}, 0, QStringLiteral("1\tAna\t1133334444\n2\tBia\t2122223333\n"), {}},
    };
    for (const Step &s : steps) {
        const BookRun r = book(QStringList {QStringLiteral("--dir"), app.path(), QStringLiteral("--database"),
                                   conninfoFor(*server, database)}
                + s.args,
            home.env);
        const std::string what = s.args.join(u' ').toStdString();
        EXPECT_EQ(r.status, s.status) << what << ": " << r.err.toStdString();
        if (s.status == 0)
            EXPECT_EQ(r.out.toStdString(), s.out.toStdString()) << what;
        EXPECT_TRUE(r.err.contains(s.err)) << what << ": " << r.err.toStdString();
        // No step's stderr shows the password, which the tool takes from the settings.
        EXPECT_FALSE(r.err.contains(server->password())) << what;
    }

    QFile out(backupOut);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray saved = out.readAll();
    // The backup holds exactly three fixed-size records.
    ASSERT_EQ(saved.size(), 3 * PhoneRecord::Size);
    // The first two are byte-equal to the restored input; the third, imported from the vCard, is
    // checked only by its name.
    EXPECT_EQ(saved.left(2 * PhoneRecord::Size), record("Ana", "1133334444") + record("Bia", "2122223333"))
        << "restore and backup keep the bytes";
    EXPECT_EQ(PhoneRecord::fromBytes(saved.mid(2 * PhoneRecord::Size))[PhoneRecord::Nome], u"Caio");
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray text = exported.readAll();
    // The CSV export is checked only for containing each name.
    for (const char *name : {"Ana", "Bia", "Caio"})
        EXPECT_TRUE(text.contains(name)) << name;
    // The server's phone book is not the folder's: no phone.dat, no index, no lock left there.
    EXPECT_TRUE(QDir(app.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(app.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

// Two `import` runs on the server at once, as from two desks, while a third desk's editor adds
// a contact: each run adds only what its file brings, so every contact is there once.
TEST(BookToolDatabase, TwoImportRunsAtOnceAndAnEditorSaveKeepEveryContactOnce)
{
    QString error;
    PostgresServer *server = PostgresServer::shared(&error);
    ASSERT_TRUE(server) << qPrintable(error);
    QTemporaryDir files;
    // Writes a semicolon CSV with a header and 100 contacts named prefix plus 0 to 99, with
    // consecutive phones from firstPhone, so the two files share no name or phone.
    const auto csv = [&](const QString &name, const char *prefix, qint64 firstPhone) {
        QByteArray text = "Nome;Telefone1\r\n";
        for (int i = 0; i < 100; ++i)
            text += QByteArray(prefix) + ' ' + QByteArray::number(i) + ';'
                + QByteArray::number(firstPhone + i) + "\r\n";
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QString a = csv(QStringLiteral("a.csv"), "DESK A", 1130000000);
    const QString b = csv(QStringLiteral("b.csv"), "DESK B", 1140000000);
    // A fixed seed: the delays and the editor's moment are random but the same on every run.
    QRandomGenerator random(33);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Each round starts from a new, empty database.
        const QString database = server->createUniqueDatabase();
        ASSERT_FALSE(database.isEmpty());
        const DatabaseParams params {server->host(), server->port(), database, server->user(),
            server->password(), QStringLiteral("disable")};
        Home home;
        home.setSettings(params);
        TempAppDir editorDir, app;
        // The editor works on the same database through a PhoneBook with a database store, from a
        // folder of its own.
        PhoneBook editor(editorDir.path(), std::make_unique<DatabasePhoneBookStore>(params));
        ASSERT_TRUE(editor.open());
        // ANTIGO is saved before the imports start, as a contact already on the server.
        ASSERT_TRUE(editor.saveRecord(1, PhoneRecord::fromBytes(record("ANTIGO", "1111"))));

        QProcess runs[2];
        const QString sources[2] = {a, b};
        // Start delays of 0 to 149 ms; the timers fire only while the loops below process events.
        const int delays[2] = {int(random.bounded(150)), int(random.bounded(150))};
        int started = 0;
        for (int i = 0; i < 2; ++i) {
            runs[i].setProcessEnvironment(home.env);
            // The lambda captures runs, sources and started by reference; they outlive it because
            // the loop below waits until both timers have fired.
            QTimer::singleShot(delays[i], [&, i] {
                runs[i].start(QStringLiteral(DUVCID_BUILD_DIR "/duvcid-book"),
                    {QStringLiteral("--dir"), app.path(), QStringLiteral("--database"),
                        conninfoFor(*server, database), QStringLiteral("import"), sources[i]});
                ++started;
            });
        }
        // Events are processed until a random moment in the first 300 ms, so the editor's save may
        // come before, between or during the imports.
        QDeadlineTimer editorAt(int(random.bounded(300)));
        while (!editorAt.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_TRUE(editor.saveRecord(
            editor.state.RecordCount + 1, PhoneRecord::fromBytes(record("DO EDITOR", "3333"))))
            << qPrintable(editor.errorString());
        // Waits until both timers have fired, so neither process is still unstarted when it is
        // checked.
        while (started < 2)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (QProcess &run : runs) {
            // A run that already ended passes without waiting.
            EXPECT_TRUE(run.state() == QProcess::NotRunning || run.waitForFinished(60000));
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        }
        // Returns the total, the distinct names and how many of the two editor contacts remain,
        // joined by slashes.
        const std::optional<QByteArray> counts = server->psql(database,
            QStringLiteral("SELECT count(*) || '/' || count(DISTINCT nome) || '/' "
                           "|| count(*) FILTER (WHERE nome IN ('ANTIGO', 'DO EDITOR')) FROM contacts"));
        ASSERT_TRUE(counts);
        // 202 is 100 plus 100 imported plus ANTIGO and DO EDITOR; distinct names equal to the
        // total means none was added twice, and 2 means neither editor contact was lost.
        EXPECT_EQ(counts->trimmed().toStdString(), "202/202/2") << "every contact, none twice";
    }
}
