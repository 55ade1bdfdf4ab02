#include "office/OfficeStation.h"

#include "office/CallMessage.h"
#include "office/HomeAssistantDiscovery.h"
#include "office/LineState.h"
#include "office/OfficeMessages.h"

#include <QEventLoop>
#include <QTimer>

OfficeStation::OfficeStation(
    const QString &appDir, const OfficeSettings &settings, QList<int> lines, QString version, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(settings.prefix, settings.stationName)
    , m_outbox(appDir)
    , m_lines(std::move(lines))
    , m_version(std::move(version))
{
    connect(&m_client, &MqttClient::stateChanged, this, &OfficeStation::onStateChanged);
    connect(&m_client, &MqttClient::published, this, &OfficeStation::onPublished);
    // Read at once: a call kept before start() must not reuse a sequence of the last run.
    m_loaded = m_outbox.load();
    if (!m_loaded)
        m_error = m_outbox.errorString();
}

OfficeStation::~OfficeStation() = default;

bool OfficeStation::start()
{
    MqttSettings broker = m_settings.broker;
    broker.clientId = QStringLiteral("duvcid-estacao-") + m_topics.objectId();
    broker.cleanSession = true;
    broker.willTopic = m_topics.status();
    broker.willPayload = OfficeTopics::Offline.toUtf8();
    broker.willQos = 1;
    broker.willRetain = true;
    return m_client.connectToBroker(broker) && m_loaded;
}

void OfficeStation::stop()
{
    // A clean disconnect does not fire the last will: "offline" is published here, and the
    // disconnect waits a moment for the broker to take it.
    if (m_client.state() == MqttClient::State::Connected) {
        const int id = m_client.publish(m_topics.status(), OfficeTopics::Offline.toUtf8(), 1, true);
        if (id >= 0) {
            QEventLoop wait;
            QTimer::singleShot(StopWaitMs, &wait, &QEventLoop::quit);
            connect(&m_client, &MqttClient::published, &wait, [&wait, id](int published) {
                if (published == id)
                    wait.quit();
            });
            wait.exec();
        }
    }
    m_client.disconnectFromBroker();
}

QString OfficeStation::name() const
{
    return OfficeMessages::StationDestination;
}

bool OfficeStation::deliver(const CallEvent &call)
{
    const auto entry = m_outbox.keepCall(call, m_topics.station());
    if (!entry) {
        m_error = m_outbox.errorString();
        return false;
    }
    // While disconnected the call waits in the outbox; the connection sends it.
    if (m_client.state() == MqttClient::State::Connected)
        publishEntry(*entry);
    return true;
}

void OfficeStation::publishEntry(const Outbox::Entry &entry)
{
    const int id = m_client.publish(m_topics.calls(), entry.payload, 1, false);
    if (id >= 0)
        m_inFlight.insert(id, entry.eventId);
    m_client.publish(m_topics.lastCall(), entry.payload, 1, true);
}

void OfficeStation::setLineState(int line, bool busy)
{
    if (line < OfficeTopics::FirstLine || line > OfficeTopics::LastLine)
        return;
    m_lineStates.insert(line, busy);
    if (m_client.state() == MqttClient::State::Connected)
        m_client.publish(m_topics.line(line), LineState {line, busy}.payload(), 1, true);
}

void OfficeStation::onStateChanged(MqttClient::State state, const QString &reason)
{
    if (state == MqttClient::State::Connected) {
        m_client.publish(m_topics.status(), OfficeTopics::Online.toUtf8(), 1, true);
        for (const auto &message : HomeAssistantDiscovery::messages(m_topics, m_lines, m_version))
            m_client.publish(message.topic, message.payload, 1, true);
        for (auto it = m_lineStates.cbegin(); it != m_lineStates.cend(); ++it)
            m_client.publish(m_topics.line(it.key()), LineState {it.key(), it.value()}.payload(), 1, true);
        // Everything not yet acknowledged goes again, oldest first: an acknowledgement lost with the
        // old connection would otherwise keep a call in the outbox for ever. Desks drop the repeats.
        m_inFlight.clear();
        for (const auto &entry : m_outbox.pending())
            publishEntry(entry);
    }
    Q_EMIT stateChanged(state, reason);
}

void OfficeStation::onPublished(int messageId)
{
    const auto it = m_inFlight.constFind(messageId);
    if (it == m_inFlight.cend())
        return;
    const QString eventId = it.value();
    m_inFlight.erase(it);
    if (!m_outbox.acknowledge(eventId))
        m_error = m_outbox.errorString();
}
