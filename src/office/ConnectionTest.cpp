#include "office/ConnectionTest.h"

#include "mqtt/MqttClient.h"
#include "office/OfficeStation.h"
#include "office/OfficeTopics.h"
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
    // A station also looks for another installation of its name that is online there.
    const OfficeTopics topics(settings.prefix, settings.stationName);
    const bool station = settings.role == OfficeSettings::Role::Station;
    m_installation = settings.installation;
    m_other.reset();
    m_otherOnline = false;
    if (station) {
        m_client->subscribe(topics.identity(), 1);
        m_client->subscribe(topics.status(), 1);
        connect(m_client, &MqttClient::messageReceived, this,
            [this, topics](const QString &topic, const QByteArray &payload, bool) {
                if (topic == topics.identity())
                    m_other = StationIdentity::decode(payload);
                else if (topic == topics.status())
                    m_otherOnline = payload == OfficeTopics::Online.toUtf8();
            });
    }
    connect(m_client, &MqttClient::stateChanged, this,
        [this, station, topics](MqttClient::State state, const QString &reason) {
            if (state == MqttClient::State::Connected && !station) {
                finish(true, M::TestWorked.arg(m_host).arg(m_port));
            } else if (state == MqttClient::State::Connected) {
                // The retained identity and status come right after the subscriptions.
                QTimer::singleShot(OfficeStation::SettleMs, this, [this, topics] {
                    if (m_other && m_otherOnline && m_other->installation != m_installation)
                        finish(false, M::TestOtherStation.arg(topics.station(), m_other->installation));
                    else
                        finish(true, M::TestWorked.arg(m_host).arg(m_port));
                });
            } else if (state == MqttClient::State::Disconnected) {
                finish(false, M::TestFailed.arg(reason));
            }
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
