#include "office/OfficeDesk.h"

#include "office/CallMessage.h"
#include "office/LineState.h"
#include "office/OfficeMessages.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>

OfficeDesk::OfficeDesk(const QString &appDir, const OfficeSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_topics(settings.prefix, settings.stationName)
    , m_appDir(appDir)
    , m_dedup(appDir)
{
    connect(&m_client, &MqttClient::stateChanged, this, &OfficeDesk::stateChanged);
    connect(&m_client, &MqttClient::messageReceived, this, &OfficeDesk::onMessage);
}

OfficeDesk::~OfficeDesk() = default;

QString OfficeDesk::clientId(const OfficeTopics &topics, const QString &appDir)
{
    const QByteArray where = topics.prefix().toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
        + QDir(appDir).absolutePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(where, QCryptographicHash::Sha1).toHex().left(10);
    // Brokers need not take ids past 23 characters, hence a digest rather than the names.
    return QStringLiteral("duvcid-mesa-") + QString::fromLatin1(digest);
}

bool OfficeDesk::start()
{
    if (!m_dedup.load())
        m_error = m_dedup.errorString();
    MqttSettings broker = m_settings.broker;
    broker.clientId = clientId(m_topics, m_appDir);
    broker.cleanSession = false;
    broker.willTopic.clear();
    m_client.subscribe(m_topics.calls(), 1);
    m_client.subscribe(m_topics.allLines(), 1);
    return m_client.connectToBroker(broker);
}

void OfficeDesk::stop()
{
    m_client.disconnectFromBroker();
}

void OfficeDesk::drop(const QString &reason)
{
    ++m_dropped;
    Q_EMIT messageDropped(m_dropped, reason);
}

void OfficeDesk::onMessage(const QString &topic, const QByteArray &payload, bool retained)
{
    Q_UNUSED(retained);
    if (topic == m_topics.calls()) {
        const CallMessageDecode decoded = CallMessageDecode::decode(payload);
        if (!decoded.ok) {
            drop(decoded.error);
            return;
        }
        if (!m_dedup.accept(decoded.message.eventId))
            return;
        Q_EMIT callReceived(decoded.message.call);
        return;
    }
    // A retained line state of a line out of range (99, "abc") or an unknown word is not a state.
    if (const auto state = LineState::parse(m_topics, topic, payload))
        Q_EMIT lineStateChanged(state->line, state->busy);
    else if (topic.startsWith(m_topics.prefix() + QStringLiteral("/lines/")))
        drop(OfficeMessages::BadLineState);
}
