#include "office/ConnectionTest.h"

#include "mqtt/MqttClient.h"
#include "office/OfficeWindowMessages.h"

namespace M = OfficeWindowMessages;

ConnectionTest::ConnectionTest(QObject *parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(20000);
    connect(&m_timeout, &QTimer::timeout, this, [this] { finish(false, M::TestNoAnswer); });
}

ConnectionTest::~ConnectionTest()
{
    cancel();
}

void ConnectionTest::start(const OfficeSettings &settings)
{
    cancel();
    MqttSettings broker = settings.broker;
    // A client id of its own and no session or last will: the test must not take over a
    // desk's stored session nor mark the station offline.
    broker.clientId.clear();
    broker.cleanSession = true;
    broker.willTopic.clear();
    broker.willPayload.clear();
    m_host = broker.host;
    m_port = broker.port;

    m_client = new MqttClient(this);
    connect(
        m_client, &MqttClient::stateChanged, this, [this](MqttClient::State state, const QString &reason) {
            if (state == MqttClient::State::Connected)
                finish(true, M::TestWorked.arg(m_host).arg(m_port));
            else if (state == MqttClient::State::Disconnected)
                finish(false, M::TestFailed.arg(reason));
        });
    m_timeout.start();
    // Unusable settings are reported at once through stateChanged, which ends the test.
    m_client->connectToBroker(broker);
}

void ConnectionTest::cancel()
{
    m_timeout.stop();
    if (!m_client)
        return;
    MqttClient *client = m_client;
    m_client = nullptr;
    client->disconnect(this);
    client->disconnectFromBroker();
    client->deleteLater();
}

void ConnectionTest::finish(bool worked, const QString &text)
{
    if (!m_client)
        return;
    cancel();
    emit finished(worked, text);
}
