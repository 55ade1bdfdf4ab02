#include "device/WebPageDestination.h"

#include "device/CallFrame.h"
#include "device/DeviceMessages.h"
#include "settings/LiveSettings.h"

bool WebPageDestination::deliver(const CallEvent &call)
{
    m_error.clear();
    if (!call.received())
        return true;
    const WebPageMode mode = m_settings.webPageMode();
    // Calls from the broker come here without passing the frame check: the number is checked
    // again before it can become part of an address.
    const bool usesNumber = mode == WebPageMode::Number || mode == WebPageMode::Frame;
    if (usesNumber && !CallFrame::isDeviceNumber(call.record.number)) {
        m_error = DeviceMessages::NumberRefused;
        return false;
    }
    m_web.GATEURL(mode, m_settings.SiteBox, call.record.number, call.frameCopy);
    return true;
}
