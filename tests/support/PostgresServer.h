#pragma once

#include "MosquittoBroker.h" // freePort(), portAnswers()

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <pwd.h>
#include <unistd.h>

// A real PostgreSQL server for tests: a cluster made by initdb in a temporary folder, listening
// only on 127.0.0.1 on a free port (its socket in the same folder), with password
// authentication for one superuser. PostgreSQL refuses to run as root, so when the tests run as
// root (as in CI) initdb and pg_ctl run as the unprivileged "postgres" user of Debian's package.
// stop() and start() again keep the port and the data.
class PostgresServer
{
public:
    // The newest installed server's programs (Debian keeps them out of PATH).
    static QString binDir()
    {
        const QDir base(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
            [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions)
            if (QFile::exists(base.filePath(v + QStringLiteral("/bin/pg_ctl"))))
                return base.filePath(v + QStringLiteral("/bin"));
        return {};
    }

    PostgresServer()
    {
        if (::geteuid() == 0) {
            if (const passwd *pw = ::getpwnam("postgres")) {
                m_uid = pw->pw_uid;
                m_gid = pw->pw_gid;
                // The folder is the server's: it holds the data and the socket.
                if (::chown(QFile::encodeName(m_dir.path()).constData(), m_uid, m_gid) != 0)
                    m_error = QStringLiteral("cannot hand the folder to postgres");
            }
        }
    }
    ~PostgresServer()
    {
        if (!m_attached)
            stop();
    }

    // The server the tests share: under ctest, the one the "postgres" fixture started for the
    // whole run (its state file named by DUVCID_TEST_POSTGRES); otherwise one started for this
    // process on first use. Each test makes its own database with createUniqueDatabase(); a
    // test that stops its server makes a server of its own instead. Null, with the reason in
    // *error, when there is none.
    static PostgresServer *shared(QString *error = nullptr)
    {
        static PostgresServer *server = [] {
            auto *s = new PostgresServer;
            const QString state = qEnvironmentVariable("DUVCID_TEST_POSTGRES");
            if (!state.isEmpty())
                s->attach(state);
            else
                s->start();
            std::atexit([] { delete shared(); });
            return s;
        }();
        if (!server->isRunning()) {
            if (error)
                *error = server->errorString();
            return nullptr;
        }
        return server;
    }

    // The fixture's side: the folder stays after this object (stop it with stopSaved()).
    void keepFolder() { m_dir.setAutoRemove(false); }
    QString folder() const { return m_dir.path(); }
    bool save(const QString &stateFile) const
    {
        QSettings state(stateFile, QSettings::IniFormat);
        state.setValue(QStringLiteral("folder"), m_dir.path());
        state.setValue(QStringLiteral("port"), m_port);
        state.setValue(QStringLiteral("password"), m_password);
        state.sync();
        return state.status() == QSettings::NoError;
    }
    // Stops the server a fixture saved and removes its folder.
    static bool stopSaved(const QString &stateFile)
    {
        QSettings state(stateFile, QSettings::IniFormat);
        const QString folder = state.value(QStringLiteral("folder")).toString();
        if (folder.isEmpty())
            return false;
        PostgresServer s;
        s.m_running = true;
        s.m_external = folder;
        s.stop();
        const bool removed = QDir(folder).removeRecursively();
        QFile::remove(stateFile);
        return removed;
    }

    // A new empty database with a name no other test uses.
    QString createUniqueDatabase()
    {
        static int next = 0;
        const QString name = QStringLiteral("agenda_%1_%2").arg(::getpid()).arg(++next);
        return createDatabase(name) ? name : QString();
    }

    // The superuser's password, set before the first start(). The default holds a quote, a
    // space and a backslash, so every test also shows they pass through untouched.
    void setPassword(const QString &password) { m_password = password; }

    bool start()
    {
        if (m_attached)
            return fail(QStringLiteral("the shared server is started and stopped by the test run"));
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        if (binDir().isEmpty())
            return fail(QStringLiteral("PostgreSQL is not installed (scripts/install-deps)"));
        if (::geteuid() == 0 && m_uid == 0)
            return fail(QStringLiteral("running as root and there is no postgres user"));
        if (m_port == 0 && !prepare())
            return false;
        if (!run(binDir() + QStringLiteral("/pg_ctl"),
                {"-D", dataDir(), "-l", path(QStringLiteral("server.log")), "-w", "-t", "30", "start"}))
            return false;
        m_running = true;
        return true;
    }

    // A fast shutdown: sessions are ended, as when the server is restarted under the program.
    void stop()
    {
        // Other test processes use a shared server: a test that needs an outage makes its own.
        if (!m_running || m_attached)
            return;
        run(binDir() + QStringLiteral("/pg_ctl"), {"-D", dataDir(), "-m", "fast", "-w", "-t", "30", "stop"});
        m_running = false;
    }

    bool isRunning() const { return m_running; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString user() const { return QStringLiteral("duvcid"); }
    QString password() const { return m_password; }
    QString errorString() const { return m_error; }

    // Runs SQL through psql as the superuser (password from the environment, never the
    // command line); the output of the statements, or nothing and errorString() on failure.
    std::optional<QByteArray> psql(const QString &database, const QString &sql)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), m_password);
        p.setProcessEnvironment(env);
        p.start(binDir() + QStringLiteral("/psql"),
            {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", host(), "-p", QString::number(m_port),
                "-U", user(), "-d", database, "-c", sql});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            fail(QStringLiteral("psql: ") + QString::fromLocal8Bit(p.readAllStandardError()));
            return std::nullopt;
        }
        return p.readAllStandardOutput();
    }

    bool createDatabase(const QString &name)
    {
        return psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name))
            .has_value();
    }

    QByteArray log() const
    {
        QFile f(path(QStringLiteral("server.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString path(const QString &name) const
    {
        return m_external.isEmpty() ? m_dir.filePath(name) : QDir(m_external).filePath(name);
    }

    void attach(const QString &stateFile)
    {
        QSettings state(stateFile, QSettings::IniFormat);
        m_port = state.value(QStringLiteral("port")).toInt();
        m_password = state.value(QStringLiteral("password")).toString();
        m_external = state.value(QStringLiteral("folder")).toString();
        m_attached = true;
        m_running = m_port != 0 && MosquittoBroker::portAnswers(m_port);
        if (!m_running)
            m_error = QStringLiteral("the shared test server of %1 is not running").arg(stateFile);
    }
    QString dataDir() const { return path(QStringLiteral("data")); }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    // Runs a server program, as postgres when we are root.
    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(path(QString()));
        if (m_uid != 0) {
            p.setChildProcessModifier([uid = m_uid, gid = m_gid] {
                if (::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(127);
            });
        }
        p.start(program, arguments);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return fail(QFileInfo(program).fileName() + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAll()) + QString::fromLocal8Bit(log()));
        return true;
    }

    bool writeOwned(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return fail(QStringLiteral("cannot write ") + name);
        f.close();
        if (m_uid != 0 && ::chown(QFile::encodeName(f.fileName()).constData(), m_uid, m_gid) != 0)
            return fail(QStringLiteral("cannot hand ") + name + QStringLiteral(" to postgres"));
        return true;
    }

    bool prepare()
    {
        m_port = MosquittoBroker::freePort();
        if (!writeOwned(QStringLiteral("pwfile"), m_password.toUtf8() + '\n'))
            return false;
        if (!run(binDir() + QStringLiteral("/initdb"),
                {"-D", dataDir(), "-U", user(), "--pwfile", path(QStringLiteral("pwfile")), "--auth-host",
                    "scram-sha-256", "--auth-local", "scram-sha-256", "-E", "UTF8", "--locale", "C"}))
            return false;
        QFile::remove(path(QStringLiteral("pwfile")));
        QFile conf(dataDir() + QStringLiteral("/postgresql.conf"));
        if (!conf.open(QIODevice::Append))
            return fail(QStringLiteral("cannot write postgresql.conf"));
        conf.write(
            QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n"
                           "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n")
                .arg(m_port)
                .arg(m_dir.path())
                .toUtf8());
        return true;
    }

    QTemporaryDir m_dir;
    QString m_external; // the folder of a server another process started
    bool m_attached = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    QString m_password = QStringLiteral("se'nha d\\e \"teste\"");
    int m_port = 0;
    bool m_running = false;
    QString m_error;
};
