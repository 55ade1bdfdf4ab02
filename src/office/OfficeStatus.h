#pragma once

#include "mqtt/MqttClient.h"

#include <QString>

// What the status bar says of the broker connection of a station or a desk: the state as the
// text; why it is down, the office's standing notice, the number of the broker's messages that
// were dropped and why the last one was, and on a station the callback requests it refused, as
// the tip.
class OfficeStatus
{
public:
    OfficeStatus(QString host, int port);

    void connectionChanged(MqttClient::State state, const QString &reason);
    void messageDropped(int count, const QString &why);
    // The station's refusals of desks' callback requests: the count so far and the last one's
    // log line (empty to keep the one before).
    void callbackRefusals(int total, const QString &last);
    // A problem stays in the tip until a notice that is no problem replaces it.
    void noticeChanged(bool problem, const QString &text);

    QString text() const { return m_text; }
    QString reason() const { return m_reason; }
    int dropped() const { return m_dropped; }
    // The tip of a panel that says text: reason when it says more, then what is kept here.
    QString tip(const QString &text, const QString &reason, int dropped) const;

private:
    QString m_host;
    int m_port = 0;
    QString m_text;
    QString m_reason;
    int m_dropped = 0;
    QString m_notice;
    QString m_lastDrop;
    int m_refusals = 0;
    QString m_lastRefusal;
};
