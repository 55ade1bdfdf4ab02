#pragma once

#include "office/OfficeDesk.h"

#include <QObject>

#include <memory>
#include <vector>

// A desk that follows its station and the further ones of the settings (branches whose brokers
// are bridged with its own): one OfficeDesk each, with its own session, catch-up and files. Calls
// of every station come out of callReceived, each marked with its station's name when there are
// several; the line panel and the connection state are the first station's alone, so a branch's
// busy line never shows as one of this office's.
class OfficeDeskGroup final : public QObject
{
    Q_OBJECT
public:
    OfficeDeskGroup(const QString &appDir, const OfficeSettings &settings, QObject *parent = nullptr);
    ~OfficeDeskGroup() override;

    void start();
    void stop();
    void setNow(const std::function<QDateTime()> &now);

    OfficeDesk &first() const { return *m_desks.front(); }
    // The first station's desk, then one per further station in the settings' order.
    const std::vector<std::unique_ptr<OfficeDesk>> &desks() const { return m_desks; }

Q_SIGNALS:
    void callReceived(const CallEvent &call);
    // The first station's, as OfficeDesk's.
    void lineStateChanged(int line, bool busy);
    void lineStatesUnknown(bool unknown);
    void stateChanged(MqttClient::State state, const QString &reason);
    // Any station's; the count is of every station's drops together.
    void messageDropped(int count, const QString &reason);
    // Any station's; "complete again" only once no station lacks calls.
    void completenessChanged(bool missing, const QString &text);

private:
    std::vector<std::unique_ptr<OfficeDesk>> m_desks;
    int m_dropped = 0;
    // The stations lacking calls, with the text that says so.
    QMap<const OfficeDesk *, QString> m_missing;
};
