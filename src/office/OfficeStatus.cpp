#include "office/OfficeStatus.h"

#include "mqtt/MqttMessages.h"
#include "office/OfficeWindowMessages.h"

#include <QStringList>

OfficeStatus::OfficeStatus(QString host, int port)
    : m_host(std::move(host))
    , m_port(port)
{
}

void OfficeStatus::connectionChanged(MqttClient::State state, const QString &reason)
{
    switch (state) {
    case MqttClient::State::Connected:
        m_text = MqttMessages::StateConnected.arg(m_host).arg(m_port);
        m_reason.clear();
        break;
    case MqttClient::State::Connecting:
        // The last failure stays in the tip while the next attempt runs.
        m_text = MqttMessages::StateConnecting.arg(m_host).arg(m_port);
        break;
    case MqttClient::State::Disconnected:
        // Why, on the panel itself: the user has to act on it (password, CA file, broker off).
        m_reason = reason == MqttMessages::StateDisconnected ? QString() : reason;
        m_text = m_reason.isEmpty() ? MqttMessages::StateDisconnected
                                    : MqttMessages::StateDisconnectedBecause.arg(m_reason);
        break;
    }
}

void OfficeStatus::messageDropped(int count, const QString &why)
{
    m_dropped = count;
    m_lastDrop = why;
}

void OfficeStatus::callbackRefusals(int total, const QString &last)
{
    m_refusals = total;
    if (!last.isEmpty())
        m_lastRefusal = last;
}

void OfficeStatus::noticeChanged(bool problem, const QString &text)
{
    m_notice = problem ? text : QString();
}

QString OfficeStatus::tip(const QString &text, const QString &reason, int dropped) const
{
    QStringList tip;
    if (!reason.isEmpty() && reason != text)
        tip.append(reason);
    if (!m_notice.isEmpty())
        tip.append(m_notice);
    tip.append(OfficeWindowMessages::DroppedTip.arg(dropped));
    // Why, for the last one: a call from another installation under the station's name says so here.
    if (!m_lastDrop.isEmpty())
        tip.append(OfficeWindowMessages::DroppedLastTip.arg(m_lastDrop));
    if (m_refusals > 0)
        tip.append(OfficeWindowMessages::CallbackRefusalsTip.arg(m_refusals));
    if (!m_lastRefusal.isEmpty())
        tip.append(m_lastRefusal);
    return tip.join(u'\n');
}
