// The broker's ACL as scripts/demo/office writes it, run on a real Mosquitto: what a browser's
// user may publish and what it may not.
#include "OfficeNetworkFixture.h"

#include "office/CatchUp.h"

#include <QFile>

namespace {

// The ACL file's lines, from the demo's here-document: the test runs what the demo installs.
QStringList demoAcl()
{
    // The script path is relative to the fixtures directory given at build time. A file that
    // cannot be opened gives an empty list, which then fails the check for the browser's user.
    QFile script(QStringLiteral(DUVCID_FIXTURES_DIR "/../../scripts/demo/office"));
    if (!script.open(QIODevice::ReadOnly))
        return {};
    QStringList acl;
    bool inside = false;
    for (const QByteArray &line : script.readAll().split('\n')) {
        // Reading stops only at a line that is exactly "ACL", the here-document's end. An indented
        // end line, or one with a trailing blank or carriage return, lets the reading run to the
        // end of the file.
        if (inside && line == "ACL")
            break;
        if (inside)
            acl << QString::fromUtf8(line);
        // Set after the checks, so the "<<ACL" line itself is left out and the line after it is
        // the first one kept.
        inside = inside || line.trimmed().endsWith("<<ACL");
    }
    return acl;
}

// Connects with the password "senha-" plus the user, as the broker's users are added. A failed
// connection is reported through EXPECT, but the client is still returned.
std::unique_ptr<MqttClient> client(int port, const QString &user, const QString &clientId = {})
{
    auto raw = std::make_unique<MqttClient>();
    MqttSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.username = user;
    settings.password = QStringLiteral("senha-") + user;
    settings.clientId = clientId;
    EXPECT_TRUE(raw->connectToBroker(settings));
    EXPECT_TRUE(waitFor([&] { return raw->state() == MqttClient::State::Connected; }));
    return raw;
}

} // namespace

TEST(OfficeAcl, ABrowsersUserReadsAndAsksButPublishesNothingOfTheStations)
{
    freshSettingsStore();
    const QStringList acl = demoAcl();
    // On failure the message prints the lines extracted, so a parsing fault can be told apart from
    // a missing user.
    ASSERT_TRUE(acl.contains(QStringLiteral("user navegador"))) << acl.join(u'\n').toStdString();
    MosquittoBroker broker;
    for (const QString &user :
        {QStringLiteral("estacao"), QStringLiteral("mesa"), QStringLiteral("navegador")})
        broker.addUser(user, QStringLiteral("senha-") + user);
    for (const QString &line : acl)
        broker.addAcl(line);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    NoOpener opener;
    TempAppDir stationDir, deskDir;
    auto startAs = [&](const TempAppDir &dir, OfficeSettings::Role role, const QString &user) {
        OfficeSettings office;
        office.role = role;
        office.broker.host = QStringLiteral("127.0.0.1");
        office.broker.port = broker.port();
        office.broker.username = user;
        office.broker.password = QStringLiteral("senha-") + user;
        office.stationName = QStringLiteral("Recepcao");
        EXPECT_TRUE(office.save());
        auto program = std::make_unique<ProgramState>(dir.path(), clock, prompter, opener);
        program->startOffice();
        return program;
    };
    // The desk and the station each run from their own directory, but they share the broker, the
    // clock, the prompter and the opener.
    auto desk = startAs(deskDir, OfficeSettings::Role::Desk, QStringLiteral("mesa"));
    auto station = startAs(stationDir, OfficeSettings::Role::Station, QStringLiteral("estacao"));
    // Calls are fed only once the station publishes and the desk is connected, so that both are
    // received.
    ASSERT_TRUE(waitFor([&] {
        return station->officeStation()->standing() == OfficeStation::Standing::Publishing
            && desk->officeDesk()->client().state() == MqttClient::State::Connected;
    }));
    for (int i = 1; i <= 2; ++i)
        station->device.receive(QStringLiteral("A23%1E").arg(numberOf(i)).toLatin1());
    ASSERT_TRUE(waitFor([&] { return desk->callList.rowCount() == 2; }));

    // Whatever reaches the broker's subscribers, seen with the station's rights.
    auto watcher = client(broker.port(), QStringLiteral("estacao"));
    QStringList reached;
    QObject::connect(watcher.get(), &MqttClient::messageReceived,
        [&](const QString &topic, const QByteArray &, bool retained) {
            // Retained messages are skipped, so only what is published during the test counts as
            // having reached the broker.
            if (!retained)
                reached << topic;
        });
    watcher->subscribe(QStringLiteral("duvcid/#"), 1);

    const QString browserId = QStringLiteral("navegador-7f3a");
    // A fixed client id lets the test build the topics that carry the browser's own id.
    auto browser = client(broker.port(), QStringLiteral("navegador"), browserId);
    QList<QByteArray> answers;
    const OfficeTopics &topics = desk->officeDesk()->topics();
    QObject::connect(browser.get(), &MqttClient::messageReceived,
        [&](const QString &topic, const QByteArray &payload, bool) {
            if (topic == topics.catchUpAnswer(browserId))
                answers << payload;
        });
    browser->subscribe(topics.prefix() + QStringLiteral("/#"), 1);
    // The condition is never true, so this is a plain 500 ms pause while both subscriptions take
    // effect.
    waitFor([] { return false; }, 500); // both subscriptions in place

    // The forged call uses the station's real installation and series, and sequence 3 follows the
    // two real calls. Nothing but the ACL can therefore keep it out.
    CallMessage forged;
    forged.station = topics.station();
    forged.installation = station->officeStation()->installation();
    forged.series = station->officeStation()->series();
    forged.sequence = 3;
    forged.eventId = CallMessage::makeEventId(forged.station, forged.series, 3);
    forged.call.record = {"R", "1", "", "", numberOf(66), "05-Dez", "14:07", "--:--:--", "PAGUE O BOLETO"};
    forged.call.when = clock.now();
    // Only the two request topics under the browser's own id are expected to pass. Every topic of
    // the stations, and another client's catch-up request, must be refused.
    const struct {
        QString topic;
        QByteArray payload;
        bool allowed;
    } cases[] = {
        {topics.calls(), forged.encode(), false},
        {topics.lastCall(), forged.encode(), false},
        {topics.line(7), "busy", false},
        {topics.status(), "offline", false},
        {topics.identity(), "{}", false},
        {topics.catchUpRequest(QStringLiteral("duvcid-mesa-0000000000")), "{}", false},
        {topics.prefix() + QStringLiteral("/details/") + browserId + QStringLiteral("/request"), "{}", true},
        {topics.prefix() + QStringLiteral("/callbacks/") + browserId + QStringLiteral("/request"), "{}",
            true},
        {topics.prefix() + QStringLiteral("/callbacks/items/1"), "{}", false},
    };
    for (const auto &c : cases)
        browser->publish(c.topic, c.payload, 1, c.topic == topics.status() || c.topic == topics.identity());
    waitFor([] { return false; }, 1000);
    for (const auto &c : cases)
        EXPECT_EQ(reached.contains(c.topic), c.allowed) << c.topic.toStdString();
    EXPECT_EQ(desk->callList.rowCount(), 2);
    EXPECT_FALSE(desk->device.linePanel().isShown(7));

    // Its own request for the calls is answered with the station's two.
    CatchUpRequest request;
    request.installation = station->officeStation()->installation();
    browser->publish(topics.catchUpRequest(browserId), request.encode(), 1);
    ASSERT_TRUE(waitFor([&] {
        // Waits until an answer decodes and is marked last, since an answer can arrive in several
        // parts.
        return !answers.isEmpty() && CatchUpAnswer::decode(answers.last())
            && CatchUpAnswer::decode(answers.last())->last;
    }));
    qsizetype calls = 0;
    for (const QByteArray &payload : answers)
        calls += CatchUpAnswer::decode(payload)->calls.size();
    // The parts together hold exactly the two calls fed to the station, and none of them is the
    // forged third call.
    EXPECT_EQ(calls, 2);
}
