// Two offices, each with its broker and its headless station against cidsim, the brokers joined
// by a Mosquitto bridge; a desk at each office follows both stations.
#include "e2e/E2eHarness.h"

#include "office/OfficeDeskGroup.h"
#include "support/MosquittoBroker.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString ServiceProgram = QStringLiteral(DUVCID_BUILD_DIR "/duvcid-estacao");

OfficeSettings officeSettings(OfficeSettings::Role role, int port, const QString &station)
{
    OfficeSettings office;
    office.role = role;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = port;
    office.stationName = station;
    return office;
}

// duvcid-estacao on its own program folder, against its own cidsim.
class Station
{
public:
    bool start(int brokerPort, const QString &name)
    {
        if (!m_harness.startSimulator())
            return false;
        m_harness.writePortStore(m_harness.ttyLink());
        m_harness.writeOfficeStore(officeSettings(OfficeSettings::Role::Station, brokerPort, name));
        m_process.setProcessEnvironment(m_harness.appEnvironment());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(ServiceProgram, {QStringLiteral("--dir"), m_harness.appDir()});
        return m_process.waitForStarted(5000);
    }
    ~Station()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
    bool connected()
    {
        m_out += m_process.readAll();
        return m_out.contains("Broker: conectado");
    }
    void call(const QByteArray &number) { m_harness.simCommand("call 1 " + number + " 1"); }
    QString output()
    {
        m_out += m_process.readAll();
        return QString::fromUtf8(m_out);
    }

private:
    E2eHarness m_harness;
    QProcess m_process;
    QByteArray m_out;
};

// A desk of one office: what its list would show, as "<station> <number>".
struct Desk {
    QTemporaryDir dir;
    std::unique_ptr<OfficeDeskGroup> desks;
    QStringList calls;

    void start(int brokerPort, const QString &own, const QString &other)
    {
        OfficeSettings settings = officeSettings(OfficeSettings::Role::Desk, brokerPort, own);
        settings.moreStations = {other};
        desks = std::make_unique<OfficeDeskGroup>(dir.path(), settings);
        QObject::connect(desks.get(), &OfficeDeskGroup::callReceived,
            [this](const CallEvent &call) { calls.append(call.station + u' ' + call.record.number); });
        desks->start();
    }
    bool connected() const
    {
        for (const auto &desk : desks->desks())
            if (desk->client().state() != MqttClient::State::Connected)
                return false;
        return true;
    }
    QStringList sorted() const
    {
        QStringList s = calls;
        s.sort();
        return s;
    }
};

bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    return E2eHarness::waitFor(done, ms);
}

} // namespace

TEST(BranchOffices, CallsCrossTheBridgeOnceAndACutIsFilledByTheCatchUp)
{
    ASSERT_TRUE(QFile::exists(ServiceProgram)) << "build the duvcid-estacao target first";
    MosquittoBroker head; // the head office's broker
    ASSERT_TRUE(head.start()) << head.errorString().toStdString();
    // The branch's broker carries the bridge, as docs/mqtt.md ("Filiais") sets it up. A clean
    // session here so the head office's broker keeps nothing for the bridge across the cut: the
    // calls of the cut can only come back through the desks' catch-up.
    MosquittoBroker branch;
    for (const QString &line :
        {QStringLiteral("connection matriz"), QStringLiteral("address 127.0.0.1:%1").arg(head.port()),
            QStringLiteral("clientid duvcid-ponte-filial"), QStringLiteral("cleansession true"),
            QStringLiteral("restart_timeout 1"), QStringLiteral("topic duvcid/Matriz/# in 1"),
            QStringLiteral("topic duvcid/Matriz/catchup/+/request out 1"),
            QStringLiteral("topic duvcid/Filial/# out 1"),
            QStringLiteral("topic duvcid/Filial/catchup/+/request in 1")})
        branch.addTail(line);
    ASSERT_TRUE(branch.start()) << branch.errorString().toStdString();
    const auto bridgeUps = [&] { return head.log().count("Sending CONNACK to duvcid-ponte-filial"); };
    ASSERT_TRUE(waitFor([&] { return bridgeUps() >= 1; })) << branch.log().toStdString();

    Desk atHead, atBranch;
    atHead.start(head.port(), QStringLiteral("Matriz"), QStringLiteral("Filial"));
    atBranch.start(branch.port(), QStringLiteral("Filial"), QStringLiteral("Matriz"));
    ASSERT_TRUE(waitFor([&] { return atHead.connected() && atBranch.connected(); }));

    Station matriz, filial;
    ASSERT_TRUE(matriz.start(head.port(), QStringLiteral("Matriz")));
    ASSERT_TRUE(filial.start(branch.port(), QStringLiteral("Filial")));
    ASSERT_TRUE(waitFor([&] { return matriz.connected() && filial.connected(); }))
        << matriz.output().toStdString() << filial.output().toStdString();

    matriz.call("1133330001");
    filial.call("2133330001");
    QStringList expected {QStringLiteral("Filial 2133330001"), QStringLiteral("Matriz 1133330001")};
    ASSERT_TRUE(waitFor([&] { return atHead.calls.size() >= 2 && atBranch.calls.size() >= 2; }))
        << atHead.calls.join(u'|').toStdString() << " / " << atBranch.calls.join(u'|').toStdString();
    waitFor([] { return false; }, 1000); // a repeat through the bridge would come now
    EXPECT_EQ(atHead.sorted(), expected);
    EXPECT_EQ(atBranch.sorted(), expected);

    // The bridge cut: the branch's broker dies, and with it the branch station's and desk's way
    // out. The head office goes on calling meanwhile; the branch's call waits in its outbox.
    branch.kill();
    matriz.call("1133330002");
    matriz.call("1133330003");
    filial.call("2133330002");
    expected << QStringLiteral("Matriz 1133330002") << QStringLiteral("Matriz 1133330003")
             << QStringLiteral("Filial 2133330002");
    ASSERT_TRUE(waitFor([&] { return atHead.calls.contains(QStringLiteral("Matriz 1133330003")); }));
    waitFor([] { return false; }, 1000);

    ASSERT_TRUE(branch.start()) << branch.errorString().toStdString();
    ASSERT_TRUE(waitFor([&] { return bridgeUps() >= 2; }, 30000)) << branch.log().toStdString();
    // One more call each after the bridge is back: a desk that missed the ones before sees the gap.
    matriz.call("1133330004");
    filial.call("2133330003");
    expected << QStringLiteral("Matriz 1133330004") << QStringLiteral("Filial 2133330003");
    // The head office's calls of the cut reach the branch desk only by its asking the station:
    // the branch's broker was down and the head office's kept nothing for the bridge.
    expected.sort();
    ASSERT_TRUE(waitFor(
        [&] { return atHead.calls.size() >= expected.size() && atBranch.calls.size() >= expected.size(); },
        30000))
        << atHead.calls.join(u'|').toStdString() << " / " << atBranch.calls.join(u'|').toStdString();
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(atHead.sorted(), expected);
    EXPECT_EQ(atBranch.sorted(), expected);
    for (const auto &desk : atBranch.desks->desks())
        EXPECT_FALSE(desk->missingCalls()) << desk->topics().station().toStdString();
    // Each station's state in a file of its own, following its own installation; the first
    // station's keeps its old name.
    const auto followed = [&](const char *file) {
        QFile f(atBranch.dir.filePath(QLatin1String(file)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n').first() : QByteArray();
    };
    EXPECT_EQ(followed("received.txt"), "I\t" + atBranch.desks->first().followedInstallation().toUtf8());
    EXPECT_EQ(
        followed("received-Matriz.txt"), "I\t" + atBranch.desks->desks()[1]->followedInstallation().toUtf8());
    EXPECT_NE(followed("received.txt"), followed("received-Matriz.txt"));
}
