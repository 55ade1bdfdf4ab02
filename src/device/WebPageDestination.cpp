#include "device/WebPageDestination.h"

#include "settings/LiveSettings.h"

bool WebPageDestination::deliver(const CallEvent &call)
{
    if (call.received())
        m_web.GATEURL(m_settings.webPageMode(), m_settings.SiteBox, call.record.number, call.frameCopy);
    return true;
}
