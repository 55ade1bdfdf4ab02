#pragma once

#include "mqtt/MqttClient.h"
#include "office/OfficeSettings.h"
#include "office/StationIdentity.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

// "Testar conexão": one connection with the typed settings on a client of its own, reported
// once as worked or failed with the Portuguese reason. It runs in the background; the window
// keeps answering meanwhile.
class ConnectionTest final : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionTest(QObject *parent = nullptr);
    ~ConnectionTest() override;

    // Starts a test; one still running is dropped first.
    void start(const OfficeSettings &settings);
    void cancel();
    bool isRunning() const { return m_client != nullptr; }
    // How long a test may take in all; the client's own connect time-out usually ends it first.
    void setTimeoutMs(int ms) { m_timeout.setInterval(ms); }

signals:
    void finished(bool worked, const QString &text);

private:
    void finish(bool worked, const QString &text);

    QPointer<MqttClient> m_client;
    QTimer m_timeout;
    QString m_host;
    int m_port = 0;
    QString m_installation;
    std::optional<StationIdentity> m_other;
    bool m_otherOnline = false;
};
