// duvcid-estacao as systemd or an administrator runs it: the real binary on a temporary program
// folder, against cidsim and a real Mosquitto broker, with a desk listening on the broker and a
// notification socket standing in for systemd's.
#include "e2e/E2eHarness.h"

#include "app/SingleInstance.h"
#include "mqtt/MqttClient.h"
#include "office/CallJournal.h"
#include "office/OfficeDesk.h"
#include "office/OfficeTopics.h"
#include "office/Outbox.h"
#include "support/MosquittoBroker.h"
#include "support/TempAppDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Path of the built service binary; each test that launches it first asserts the file exists, so a
// missing build fails with a hint instead of a start timeout.
const QString ServiceProgram = QStringLiteral(DUVCID_BUILD_DIR "/duvcid-estacao");
// The unit file and man page are reached from the fixtures folder into the packaging tree; only
// the systemd-analyze test reads them.
const QString UnitFile
    = QStringLiteral(DUVCID_FIXTURES_DIR "/../../packaging/systemd/duvcid-estacao.service");
const QString ManPage = QStringLiteral(DUVCID_FIXTURES_DIR "/../../packaging/man/duvcid-estacao.1");

// The service manager's end of sd_notify: a unix datagram socket in a temporary folder whose path
// goes to the service in NOTIFY_SOCKET; each datagram is one notification ("READY=1\nSTATUS=...").
class NotifySocket
{
public:
    NotifySocket()
    {
        // Non-blocking, so received() drains the queued datagrams and stops when recv finds none
        // instead of waiting; close-on-exec keeps the descriptor out of the service, which reaches
        // the socket by its path.
        m_fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // The socket file lives in this object's own temporary folder, so each NotifySocket has a
        // distinct path that goes away with it.
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("notify")));
        std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        // A bind failure is recorded, not thrown, so the test can assert bound() and stop before
        // starting the service.
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        // The path is decoded from the exact bytes given to bind, so the NOTIFY_SOCKET value names
        // the same file.
        m_path = QFile::decodeName(path);
    }
    ~NotifySocket() { ::close(m_fd); }

    bool bound() const { return m_bound; }
    QString path() const { return m_path; }
    // Every notification so far, oldest first.
    QStringList received()
    {
        char buffer[4096];
        ssize_t n;
        // Each recv takes one datagram; the loop ends at the first result of zero or less, which
        // on this non-blocking socket is -1 once the queue is empty.
        while ((n = ::recv(m_fd, buffer, sizeof buffer, 0)) > 0)
            m_messages.append(QString::fromUtf8(buffer, n));
        return m_messages;
    }
    // A message matches only if one of its newline-separated lines equals the whole assignment, so
    // "READY=1" needs an exact line and a STATUS check needs the full status text.
    bool has(const QString &assignment)
    {
        for (const QString &message : received())
            if (message.split(u'\n').contains(assignment))
                return true;
        return false;
    }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    bool m_bound = false;
    QString m_path;
    QStringList m_messages;
};

const QString BrokerUser = QStringLiteral("estacao");
const QString BrokerPassword = QStringLiteral("Segredo-da-estacao-71");

// Loopback host and the given port; credentials are set only with withPassword, so tests against a
// broker without users connect anonymously. The station name here is also the one the callback
// test builds its topics from.
OfficeSettings officeSettings(OfficeSettings::Role role, int port, bool withPassword = false)
{
    OfficeSettings office;
    if (withPassword) {
        office.broker.username = BrokerUser;
        office.broker.password = BrokerPassword;
    }
    office.role = role;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = port;
    office.stationName = QStringLiteral("Recepcao");
    return office;
}

// The service's standard output as it comes, kept whole for the assertions.
class ServiceProcess
{
public:
    // SeparateChannels keeps stdout and stderr apart so err() can be searched for the password on
    // its own; --dir points the service at the harness's program folder.
    bool start(const E2eHarness &h, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(ServiceProgram, {QStringLiteral("--dir"), h.appDir()});
        // Only waits for the process to exist, not for readiness; callers poll the output or the
        // notify socket for that.
        return m_process.waitForStarted(5000);
    }
    // Kills a service still running after a failed assertion, so it never outlives the test
    // holding the folder's lock.
    ~ServiceProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    QString out()
    {
        // QProcess hands each byte out once, so the bytes are kept in m_out and every call returns
        // all output so far; decoding the whole buffer keeps a character split across reads
        // intact.
        m_out += m_process.readAllStandardOutput();
        return QString::fromUtf8(m_out);
    }
    QString err()
    {
        m_err += m_process.readAllStandardError();
        return QString::fromUtf8(m_err);
    }
    // SIGTERM as systemctl stop sends it; true once the process ended by itself (not by the signal).
    bool terminate(int ms = 15000)
    {
        ::kill(m_process.processId(), SIGTERM);
        // waitForFinished is false on timeout; NormalExit means the service handled SIGTERM and
        // returned, whereas a process killed by the signal reports CrashExit.
        return m_process.waitForFinished(ms) && m_process.exitStatus() == QProcess::NormalExit;
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

// Whole lines only: every file ends with its line end (a torn last line is a write cut short).
void expectWholeLines(const QByteArray &bytes, const char *name, const QByteArray &end = "\n")
{
    // An empty file counts as whole; on failure the last 200 bytes are shown.
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith(end)) << name << " ends in the middle of a line:\n"
                                                        << bytes.right(200).toStdString();
}

} // namespace

// The full path in one run: readiness and watchdog to the notify socket, the folder lock, a call
// logged and delivered to a desk, then a clean stop that releases the lock and reports the station
// offline.
TEST(StationService, RecordsACallThatReachesADeskTellsSystemdAndEndsCleanlyOnSigterm)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    MosquittoBroker broker;
    // Both ends log in with this user (officeSettings with withPassword true), so the broker must
    // know it before it starts.
    broker.addUser(BrokerUser, BrokerPassword);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    // The desk: the office network's own client, in a program folder of its own.
    QTemporaryDir deskDir;
    OfficeDesk desk(deskDir.path(), officeSettings(OfficeSettings::Role::Desk, broker.port(), true));
    QList<CallEvent> deskCalls;
    // Calls and the offline signal arrive on the event loop that E2eHarness::waitFor runs, so
    // these lambdas fill the locals while the test polls them.
    QObject::connect(
        &desk, &OfficeDesk::callReceived, [&](const CallEvent &call) { deskCalls.append(call); });
    bool stationGone = false;
    QObject::connect(&desk, &OfficeDesk::lineStatesUnknown, [&](bool unknown) { stationGone = unknown; });
    desk.start();
    // The station starts only after the broker has sent the desk's subscription acknowledgement,
    // so the call published later cannot reach the broker before the desk is subscribed.
    ASSERT_TRUE(
        E2eHarness::waitFor([&] { return broker.log().contains("Sending SUBACK to duvcid-mesa-"); }, 10000))
        << broker.log().toStdString();

    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    // Com1 is set to the simulator's terminal link.
    h.writePortStore(h.ttyLink());
    h.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, broker.port(), true));
    NotifySocket systemd;
    ASSERT_TRUE(systemd.bound());
    QProcessEnvironment env = h.appEnvironment();
    // The service sends its notifications to this socket instead of a service manager's.
    env.insert(QStringLiteral("NOTIFY_SOCKET"), systemd.path());
    // 400000 microseconds is 0.4 s, so pings come every 0.2 s and three of them take about 0.6 s,
    // well inside the 5 s wait.
    env.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("400000"));
    // sd_watchdog_enabled ignores WATCHDOG_USEC when WATCHDOG_PID names another process; removing
    // it makes the watchdog apply to the service whatever the test's own environment holds.
    env.remove(QStringLiteral("WATCHDOG_PID"));
    ServiceProcess service;
    ASSERT_TRUE(service.start(h, env));

    ASSERT_TRUE(E2eHarness::waitFor([&] { return systemd.has(QStringLiteral("READY=1")); }, 10000))
        << service.out().toStdString();
    EXPECT_TRUE(systemd.has(QStringLiteral("STATUS=Registrando chamadas")))
        << systemd.received().join(u'|').toStdString();
    // The desktop program started on the same folder now would end at once.
    {
        // Scoped so this probe releases whatever it holds before the test goes on; acquire() must
        // fail while the service runs.
        SingleInstance desktop(h.appDir());
        EXPECT_FALSE(desktop.acquire());
    }
    // The watchdog's pings come from the running event loop, at half the interval asked for.
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return systemd.received().count(QStringLiteral("WATCHDOG=1")) >= 3; }, 5000));
    // The start set the device clock, as the desktop program does.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));
    // The call is made only once the service reports the broker connected, so its publication goes
    // out at once.
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return service.out().contains(QStringLiteral("Broker: conectado")); }, 10000))
        << service.out().toStdString();

    h.simCommand("call 11 011133334444 2");
    // The first newline in the daily log means the first call record is written completely.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).contains('\n'); }, 10000))
        << service.out().toStdString();
    const QByteArray logLine = h.readAppFile(h.dailyLogName());
    EXPECT_TRUE(logLine.startsWith("\"R\",\"11\",\"\",\"\",\"011133334444\",")) << logLine.toStdString();
    // After a single call, temp.txt holds the same bytes as the daily log.
    EXPECT_EQ(h.readAppFile(QStringLiteral("temp.txt")), logLine);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return !deskCalls.isEmpty(); }, 10000))
        << broker.log().toStdString();
    EXPECT_EQ(deskCalls.first().record.number, QStringLiteral("011133334444"));
    // The desk's record serialises to the identical line, so the date, time and station name come
    // from the station.
    EXPECT_EQ(deskCalls.first().record.toLine(), logLine) << "the station's date, time and name";
    EXPECT_TRUE(service.out().contains(QStringLiteral("Chamada recebida na linha 11: 011133334444 (-)\n")))
        << service.out().toStdString();

    // terminate() is false if the service was still running after 15 s or was ended by the signal
    // itself.
    ASSERT_TRUE(service.terminate()) << "still running after SIGTERM";
    EXPECT_EQ(service.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(service.process().exitCode(), 0) << service.process().readAllStandardError().toStdString();
    // STOPPING=1 must have been sent before the process ended; received() drains what is still
    // queued.
    EXPECT_TRUE(systemd.has(QStringLiteral("STOPPING=1")));
    EXPECT_TRUE(service.out().endsWith(QStringLiteral("Estação encerrada\n"))) << service.out().toStdString();
    // The lock is given back: the desktop program may take the folder now.
    SingleInstance next(h.appDir());
    // The service's exit gave the folder lock back, so a new SingleInstance gets it.
    EXPECT_TRUE(next.acquire());
    // The journal may keep everything but the broker's password.
    EXPECT_FALSE(service.out().contains(BrokerPassword)) << service.out().toStdString();
    EXPECT_FALSE(service.err().contains(BrokerPassword)) << service.err().toStdString();
    EXPECT_FALSE(systemd.received().join(u'\n').contains(BrokerPassword));
    // The station said "offline" on its way out: the desk knows its lines' states are unknown.
    EXPECT_TRUE(E2eHarness::waitFor([&] { return stationGone; }, 5000));
}

// Starts the service, waits for ready (its line saying so) and for the device, floods it with
// calls and stops it with SIGTERM while they are still coming in; the exit must be clean.
static void stopDuringAFlood(E2eHarness &h, ServiceProcess &service, const QString &ready)
{
    // Uses the harness environment without NOTIFY_SOCKET; readiness is read from the output line.
    ASSERT_TRUE(service.start(h, h.appEnvironment()));
    ASSERT_TRUE(E2eHarness::waitFor([&] { return service.out().contains(ready); }, 10000))
        << service.out().toStdString();
    // At least 13 messages received by the simulator, as in the first test, before the flood
    // begins.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));
    // 3000 calls take longer than the wait below, so SIGTERM arrives while calls are still coming
    // in.
    h.simCommand("flood 3000");
    // Three logged lines prove the flood is reaching the service before the signal.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).count('\n') >= 3; }, 10000));
    ASSERT_TRUE(service.terminate());
    // ASSERT failures inside this helper only return from it; callers check HasFatalFailure().
    EXPECT_EQ(service.process().exitCode(), 0) << service.out().toStdString();
}

TEST(StationService, SigtermDuringABurstOfCallsLeavesEveryFileWhole)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    // A broker that is gone: every call stays in the outbox as well as in the journal-to-be.
    const int deadPort = MosquittoBroker::freePort();
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    h.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, deadPort));
    ServiceProcess service;
    // "Pronta" marks readiness because "Broker: conectado" never comes without a broker.
    stopDuringAFlood(h, service, QStringLiteral("Pronta"));
    // A fatal failure inside stopDuringAFlood returned only from the helper, so the test stops
    // here.
    if (HasFatalFailure())
        return;

    const QByteArray log = h.readAppFile(h.dailyLogName());
    // The daily log and temp.txt end lines with "\r\n", the outbox with "\n".
    expectWholeLines(log, "the daily log", "\r\n");
    const qsizetype calls = log.count('\n');
    EXPECT_GE(calls, 3);
    // Fewer than 3000 lines shows the signal came during the flood, so the shutdown was tested
    // with calls still arriving.
    EXPECT_LT(calls, 3000) << "the calls had all come before the signal";
    // Splitting on '\n' leaves '\r' at each line's end; the empty piece after the last line end is
    // allowed.
    for (const QByteArray &line : log.split('\n'))
        EXPECT_TRUE(line.isEmpty() || (line.startsWith("\"R\",\"") && line.endsWith("\"\r")))
            << line.toStdString();
    expectWholeLines(h.readAppFile(QStringLiteral("temp.txt")), "temp.txt", "\r\n");
    expectWholeLines(h.readAppFile(Outbox::FileName), "the outbox");
    // Every call logged is also waiting in the outbox, none more: the broker never took one.
    Outbox outbox(h.appDir());
    ASSERT_TRUE(outbox.load()) << outbox.errorString().toStdString();
    // Equal counts: each logged call is in the outbox, and no call is there without being logged.
    EXPECT_EQ(outbox.pending().size(), calls);
    EXPECT_EQ(service.out().count(QStringLiteral("Chamada recebida")), calls);
}

TEST(StationService, JournalIsWholeAfterSigtermWithTheBrokerUp)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    h.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, broker.port()));
    ServiceProcess service;
    // Waits for the broker connection so the flood's calls are published while the service stops.
    stopDuringAFlood(h, service, QStringLiteral("Broker: conectado"));
    if (HasFatalFailure())
        return;

    const qsizetype calls = h.readAppFile(h.dailyLogName()).count('\n');
    const QByteArray journal = h.readAppFile(CallJournal::FileName);
    expectWholeLines(journal, "the journal");
    expectWholeLines(h.readAppFile(Outbox::FileName), "the outbox");
    // One journal line for each daily log line, counted after the SIGTERM stop.
    EXPECT_EQ(journal.count('\n'), calls) << "one journal line for each call logged";
    CallJournal reread(h.appDir());
    // The journal must load again after the stop; load receives the current time in milliseconds.
    ASSERT_TRUE(reread.load(QDateTime::currentMSecsSinceEpoch()));
    EXPECT_EQ(reread.size(), calls);
}

TEST(StationService, AQuestionGetsTheSafeAnswerAndADeviceThatComesLaterIsUsed)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    E2eHarness h;
    // Com1 names a terminal that is not there yet: the desktop program would ask whether to
    // choose another port; the service logs the question and keeps waiting for the device.
    h.writePortStore(h.ttyLink());
    ServiceProcess service;
    ASSERT_TRUE(service.start(h, h.appEnvironment()));
    ASSERT_TRUE(E2eHarness::waitFor([&] { return service.out().contains(QStringLiteral("Pronta")); }, 10000))
        << service.out().toStdString();
    // With nobody to answer, the question is logged with the answer Cancel and the service keeps
    // running.
    EXPECT_TRUE(service.out().contains(QStringLiteral("Pergunta sem quem responda (resposta: Cancelar): "
                                                      "Porta Inválida / Deseja configurar nova porta ???\n")))
        << service.out().toStdString();
    EXPECT_TRUE(service.out().contains(QStringLiteral("Pronta, mas sem o aparelho: ")))
        << service.out().toStdString();

    ASSERT_TRUE(h.startSimulator());
    // Up to 15 s for the service to notice the device that appeared after it started.
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return service.out().contains(QStringLiteral("Aparelho conectado novamente")); }, 15000))
        << service.out().toStdString();
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));
    h.simCommand("made 3 5550101 1");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).contains('\n'); }, 10000))
        << service.out().toStdString();
    EXPECT_TRUE(h.readAppFile(h.dailyLogName()).startsWith("\"E\",\"3\",\"\",\"\",\"5550101\","));
    ASSERT_TRUE(service.terminate());
    EXPECT_EQ(service.process().exitCode(), 0);
}

TEST(StationService, LogsCallbackRefusalsOnceAMinuteAndTheirCountsAtTheEnd)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    h.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, broker.port()));
    ServiceProcess service;
    ASSERT_TRUE(service.start(h, h.appEnvironment()));
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return service.out().contains(QStringLiteral("Broker: conectado")); }, 10000))
        << service.out().toStdString();

    // A client id with the desk prefix, on a raw MQTT connection instead of an OfficeDesk, so the
    // test can publish requests no desk would send.
    const QString desk = QStringLiteral("duvcid-mesa-0123456789");
    MqttClient raw;
    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = broker.port();
    settings.clientId = desk;
    raw.connectToBroker(settings);
    ASSERT_TRUE(E2eHarness::waitFor([&] { return raw.state() == MqttClient::State::Connected; }, 10000));
    // Topics built for the station name "Recepcao" that officeSettings gives the station.
    const OfficeTopics topics(QString(), QStringLiteral("Recepcao"));
    // Three requests that are not valid JSON, then one well-formed "take" for an item the station
    // does not have.
    for (int i = 0; i < 3; ++i)
        raw.publish(topics.callbackRequest(desk), "{\"v\":1,", 1, false);
    raw.publish(topics.callbackRequest(desk),
        R"({"v":1,"op":"take","desk":"duvcid-mesa-0123456789","desk_name":"Bia","item":"0badcafe-1"})", 1,
        false);
    const QString malformed = QStringLiteral(
        "Retornos: pedido recusado (malformado) da mesa duvcid-mesa-0123456789: pedido não é JSON válido — 1 "
        "desse tipo até agora\n");
    // The unknown-item refusal comes from the last request; all four go from one client to one
    // topic at QoS 1, so the three malformed ones have been handled by then.
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return service.out().contains(QStringLiteral("(item desconhecido)")); }, 10000))
        << service.out().toStdString();
    EXPECT_TRUE(service.out().contains(malformed)) << service.out().toStdString();
    // Three malformed requests but one line: refusals of one kind are logged once a minute.
    EXPECT_EQ(service.out().count(QStringLiteral("(malformado)")), 1) << "once a minute for a kind";

    ASSERT_TRUE(service.terminate());
    // The totals at the end count every refusal, including the two not logged.
    EXPECT_TRUE(service.out().contains(
        QStringLiteral("Retornos: pedidos recusados nesta execução: malformado: 3, item desconhecido: 1\n")))
        << service.out().toStdString();
}

TEST(StationService, OneCopyPerProgramFolderAndUsageErrors)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    struct Case {
        const char *why;
        bool folderInUse;
        QStringList arguments;
        int status;
        QString output;
    };
    TempAppDir dir;
    // Status 3 for a folder another copy holds, 2 for the usage errors; each case's message must
    // appear in the output.
    const QList<Case> cases = {
        {"the desktop program holds the folder", true, {QStringLiteral("--dir"), dir.path()}, 3,
            QStringLiteral("Outra cópia do DuvCid já usa a pasta %1").arg(dir.path())},
        {"a folder that does not exist", false, {QStringLiteral("--dir"), dir.file(QStringLiteral("nada"))},
            2, QStringLiteral("a pasta %1 não existe").arg(dir.file(QStringLiteral("nada")))},
        {"an unknown option", false, {QStringLiteral("--porta")}, 2, QStringLiteral("opções inválidas")},
        {"a stray argument", false, {QStringLiteral("--dir"), dir.path(), QStringLiteral("extra")}, 2,
            QStringLiteral("opções inválidas: extra")},
    };
    for (const Case &c : cases) {
        // A fresh SingleInstance each case; only the first case acquires it, and it is released at
        // the end of the iteration.
        SingleInstance desktop(dir.path());
        if (c.folderInUse)
            ASSERT_TRUE(desktop.acquire());
        QProcess p;
        p.start(ServiceProgram, c.arguments);
        ASSERT_TRUE(p.waitForFinished(20000)) << c.why;
        EXPECT_EQ(p.exitCode(), c.status) << c.why;
        // Both channels are joined because the message may go to either.
        const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_TRUE(output.contains(c.output)) << c.why << ": " << output.toStdString();
        // Nothing was started: no daily log, no settings file made in the folder.
        EXPECT_FALSE(dir.exists(QStringLiteral("config.dvn"))) << c.why;
    }
}

TEST(StationServiceUnit, VerifiesWithSystemdAnalyze)
{
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    // Skipped on a machine without systemd-analyze, but a failure when CI is set.
    if (analyze.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "systemd-analyze is missing (scripts/install-deps installs systemd)";
        GTEST_SKIP() << "systemd-analyze is not installed";
    }
    // The unit as installed, with its program where this build has it; its man page where man
    // finds it, since the check opens the unit's documentation.
    QTemporaryDir dir;
    QFile unit(UnitFile);
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    QByteArray text = unit.readAll();
    // Asserted first so the replace below is known to hit the ExecStart path.
    ASSERT_TRUE(text.contains("ExecStart=/usr/bin/duvcid-estacao --dir /var/lib/duvcid\n"));
    for (const char *line :
        {"Type=notify\n", "WatchdogSec=", "User=duvcid\n", "SupplementaryGroups=dialout\n",
            "StateDirectory=duvcid\n", "Restart=on-failure\n", "XDG_CONFIG_HOME=/var/lib/duvcid/config"})
        EXPECT_TRUE(text.contains(line)) << line;
    // The installed path is swapped for this build's binary, because verify checks that the
    // program exists.
    text.replace("/usr/bin/duvcid-estacao", QFile::encodeName(ServiceProgram));
    const QString copy = dir.filePath(QStringLiteral("duvcid-estacao.service"));
    QFile out(copy);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
    out.close();
    QDir(dir.path()).mkpath(QStringLiteral("man/man1"));
    ASSERT_TRUE(QFile::copy(ManPage, dir.filePath(QStringLiteral("man/man1/duvcid-estacao.1"))));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // MANPATH points at the copied page; the rest of the environment is kept as it is.
    env.insert(QStringLiteral("MANPATH"), dir.filePath(QStringLiteral("man")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(analyze, {QStringLiteral("verify"), copy});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << said.toStdString();
    // verify can print warnings yet exit 0, so any output mentioning the unit file counts as a
    // problem.
    EXPECT_FALSE(said.contains(QStringLiteral("duvcid-estacao.service"))) << said.toStdString();
}

TEST(StationServiceUnit, RunsUnderSystemdRun)
{
    // Only where systemd is the service manager (PID 1); a container or a build chroot has none.
    if (!QFileInfo::exists(QStringLiteral("/run/systemd/system")))
        GTEST_SKIP() << "systemd is not running as PID 1 here";
    // Skipped rather than failed, since systemd-run cannot start a system unit without root.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a system unit needs root";
    E2eHarness h;
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    // The PID in the unit name keeps concurrent runs from clashing over one transient unit.
    const QString unit = QStringLiteral("duvcid-estacao-teste-%1").arg(::getpid());
    // Runs a command with merged output; the exit code and text are returned whether it finished
    // or not.
    const auto run = [](const QStringList &args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(args.first(), args.mid(1));
        p.waitForFinished(60000);
        return std::pair {p.exitCode(), QString::fromUtf8(p.readAll())};
    };
    // Type=notify: systemd-run returns once the service said READY=1, or fails.
    const auto [started, startOut] = run({QStringLiteral("systemd-run"), QStringLiteral("--unit=") + unit,
        QStringLiteral("--property=Type=notify"), QStringLiteral("--property=WatchdogSec=10"),
        QStringLiteral("--setenv=XDG_CONFIG_HOME=") + h.root() + QStringLiteral("/config"), ServiceProgram,
        QStringLiteral("--dir"), h.appDir()});
    // A non-zero status means the unit failed before READY=1 or was rejected; the output says why.
    ASSERT_EQ(started, 0) << startOut.toStdString();
    EXPECT_EQ(run({QStringLiteral("systemctl"), QStringLiteral("is-active"), unit}).second.trimmed(),
        QStringLiteral("active"));
    h.simCommand("call 11 011133334444 2");
    const bool logged
        = E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).contains('\n'); }, 10000);
    // Stop and reset-failed run before the expectations, so the transient unit is removed even
    // when the call was not logged.
    run({QStringLiteral("systemctl"), QStringLiteral("stop"), unit});
    const QString result
        = run({QStringLiteral("systemctl"), QStringLiteral("show"), QStringLiteral("-p"),
                  QStringLiteral("Result"), QStringLiteral("-p"), QStringLiteral("ExecMainStatus"), unit})
              .second;
    // Clears a failed state so a failed transient unit does not stay loaded after the test.
    run({QStringLiteral("systemctl"), QStringLiteral("reset-failed"), unit});
    EXPECT_TRUE(logged);
    // Result=success means the unit stopped without failing; ExecMainStatus is fetched too, for
    // the message.
    EXPECT_TRUE(result.contains(QStringLiteral("Result=success"))) << result.toStdString();
}
