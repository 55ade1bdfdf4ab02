#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A real Mosquitto broker for tests: listens only on 127.0.0.1 on free ports, with its
// configuration, password file, persistence and (optionally) TLS certificates in a temporary
// folder. stop() and start() again keep the ports and the persisted sessions.
class MosquittoBroker
{
public:
    static QString program() { return QStringLiteral("/usr/sbin/mosquitto"); }

    // A port nobody listens on right now (the kernel's pick for a bound, closed socket).
    static int freePort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return 0;
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        int port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        ::close(fd);
        return port;
    }

    static bool portAnswers(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }

    ~MosquittoBroker() { stop(); }

    // One user the broker accepts; without any, anonymous clients are allowed.
    void addUser(const QString &user, const QString &password) { m_users.append({user, password}); }
    // A line for the configuration's general part, e.g. "max_inflight_messages 1".
    void addConfig(const QString &line) { m_extra.append(line); }
    // A line for the configuration's end, after every listener: a bridge ("connection <name>" and
    // its options, which take every line after them).
    void addTail(const QString &line) { m_tail.append(line); }
    // Adds a TLS listener with a server certificate for 127.0.0.1 signed by a fresh test CA;
    // with requireClientCertificate it also wants a client certificate from that CA.
    void enableTls(bool requireClientCertificate = false)
    {
        m_tls = true;
        m_requireClientCert = requireClientCertificate;
    }

    // Writes the configuration on the first call, starts the broker and waits until it listens.
    bool start()
    {
        if (!m_dir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        if (!QFile::exists(program()))
            return fail(QStringLiteral("mosquitto is not installed (scripts/install-deps)"));
        if (m_port == 0 && !prepare())
            return false;
        m_process.setProgram(program());
        m_process.setArguments({QStringLiteral("-c"), path(QStringLiteral("mosquitto.conf"))});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return fail(QStringLiteral("mosquitto did not start: ") + m_process.errorString());
        QDeadlineTimer deadline(5000);
        while (!portAnswers(m_port) || (m_tls && !portAnswers(m_tlsPort))) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning) {
                m_process.waitForFinished(500);
                return fail(QStringLiteral("mosquitto is not listening: ") + QString::fromLocal8Bit(log()));
            }
            QThread::msleep(10);
        }
        return true;
    }

    // Ends the broker with SIGKILL: what it held since its last autosave is gone.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    // Forgets every persisted session and retained message, as a broker without persistence (or
    // one that crashed before its first autosave) comes back.
    void forgetSessions() { QFile::remove(path(QStringLiteral("mosquitto.db"))); }

    // Access rules, in the broker's ACL file syntax ("user station", "topic readwrite duvcid/#",
    // "pattern write duvcid/+/catchup/%c/request"); with any, only what they allow is allowed.
    void addAcl(const QString &line) { m_acl.append(line); }

    // Stops the broker; it saves its persisted sessions on the way out.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }

    int port() const { return m_port; }
    int tlsPort() const { return m_tlsPort; }
    QString caFile() const { return path(QStringLiteral("ca.crt")); }
    // A CA that signed nothing the broker presents: a client trusting only it must fail.
    QString otherCaFile() const { return path(QStringLiteral("other-ca.crt")); }
    // A client certificate and its key, signed by caFile().
    QString clientCertFile() const { return path(QStringLiteral("client.crt")); }
    QString clientKeyFile() const { return path(QStringLiteral("client.key")); }
    QString errorString() const { return m_error; }
    QByteArray log() const
    {
        QFile f(path(QStringLiteral("mosquitto.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }

    bool run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_dir.path());
        p.start(program, arguments);
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return fail(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAll()));
        return true;
    }

    bool openssl(const QStringList &arguments) { return run(QStringLiteral("openssl"), arguments); }

    bool makeCa(const QString &name)
    {
        return openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=DuvCid test " + name, "-keyout", name + ".key", "-out", name + ".crt"});
    }

    bool makeCertificates()
    {
        QFile ext(path(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0)
            return fail(QStringLiteral("cannot write server.ext"));
        ext.close();
        return makeCa("ca") && makeCa("other-ca")
            && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                "server.key", "-out", "server.csr"})
            && openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-extfile", "server.ext", "-out", "server.crt"})
            && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=duvcid-mesa", "-keyout",
                "client.key", "-out", "client.csr"})
            && openssl({"x509", "-req", "-in", "client.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                "-CAcreateserial", "-days", "2", "-out", "client.crt"});
    }

    bool prepare()
    {
        m_port = freePort();
        QStringList conf {
            QStringLiteral("user root"),
            QStringLiteral("persistence true"),
            QStringLiteral("persistence_location %1/").arg(m_dir.path()),
            QStringLiteral("autosave_interval 1"),
            QStringLiteral("log_dest file %1").arg(path(QStringLiteral("mosquitto.log"))),
            QStringLiteral("log_type all"),
        };
        conf << m_extra << QStringLiteral("listener %1 127.0.0.1").arg(m_port);
        if (m_users.isEmpty()) {
            conf << QStringLiteral("allow_anonymous true");
        } else {
            const QString passwd = path(QStringLiteral("passwd"));
            QFile(passwd).open(QIODevice::WriteOnly);
            for (const auto &[user, password] : m_users)
                if (!run(QStringLiteral("mosquitto_passwd"), {"-b", passwd, user, password}))
                    return false;
            conf << QStringLiteral("allow_anonymous false") << QStringLiteral("password_file %1").arg(passwd);
        }
        if (!m_acl.isEmpty()) {
            const QString acl = path(QStringLiteral("acl"));
            QFile f(acl);
            if (!f.open(QIODevice::WriteOnly) || f.write(m_acl.join(QLatin1Char('\n')).toUtf8() + '\n') < 0)
                return fail(QStringLiteral("cannot write the acl file"));
            conf << QStringLiteral("acl_file %1").arg(acl);
        }
        if (m_tls) {
            if (!makeCertificates())
                return false;
            m_tlsPort = freePort();
            conf << QStringLiteral("listener %1 127.0.0.1").arg(m_tlsPort)
                 << QStringLiteral("cafile %1").arg(caFile())
                 << QStringLiteral("certfile %1").arg(path(QStringLiteral("server.crt")))
                 << QStringLiteral("keyfile %1").arg(path(QStringLiteral("server.key")));
            if (m_requireClientCert)
                conf << QStringLiteral("require_certificate true");
        }
        conf << m_tail;
        QFile f(path(QStringLiteral("mosquitto.conf")));
        if (!f.open(QIODevice::WriteOnly) || f.write(conf.join(QLatin1Char('\n')).toUtf8() + '\n') < 0)
            return fail(QStringLiteral("cannot write mosquitto.conf"));
        return true;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    QList<std::pair<QString, QString>> m_users;
    QStringList m_extra;
    QStringList m_tail;
    QStringList m_acl;
    bool m_tls = false;
    bool m_requireClientCert = false;
    int m_port = 0;
    int m_tlsPort = 0;
    QString m_error;
};
