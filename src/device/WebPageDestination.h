#pragma once

#include "calllog/CallDestination.h"
#include "device/WebPageLauncher.h"

struct LiveSettings;

// The web page configured for received calls, in the settings' mode at the moment of the call
// (GATEURL). Made calls open nothing.
class WebPageDestination final : public CallDestination
{
public:
    WebPageDestination(const LiveSettings &settings, UrlOpener &opener)
        : m_settings(settings)
        , m_web(opener)
    {
    }
    QString name() const override { return QStringLiteral("página web"); }
    // A received frame without a number comes here too (it is no call for the other
    // destinations): "Sim1" and "Sim3" open their page for it, "Sim2" opens nothing.
    // A number with anything but digits and the device's symbols opens nothing in the modes that
    // append it, and fails with its reason.
    bool deliver(const CallEvent &call) override;
    QString errorString() const override { return m_error; }
    QUrl lastAddress() const { return m_web.lastAddress(); }

private:
    const LiveSettings &m_settings;
    WebPageLauncher m_web;
    QString m_error;
};
