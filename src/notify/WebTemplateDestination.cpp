#include "notify/WebTemplateDestination.h"

#include "common/UrlOpener.h"
#include "device/CallFrame.h"
#include "device/DeviceMessages.h"
#include "notify/CallPlaceholders.h"
#include "notify/NotifyMessages.h"
#include "notify/NotifySettings.h"

QUrl WebTemplateDestination::address(const QString &addressTemplate, const CallPlaceholders &values)
{
    const QString text = values.expand(addressTemplate.trimmed(),
        [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); });
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    return url;
}

bool WebTemplateDestination::deliver(const CallEvent &call)
{
    m_error.clear();
    // The web page belongs to received calls, as in the other modes.
    if (!m_settings.templateMode || !call.received() || call.record.number.isEmpty())
        return true;
    // Calls from the broker never passed the frame check: a number is digits and the device's
    // symbols, or it opens nothing.
    if (!CallFrame::isDeviceNumber(call.record.number)) {
        m_error = DeviceMessages::NumberRefused;
        return false;
    }
    const QUrl url = address(m_settings.addressTemplate, CallPlaceholders(call));
    if (!url.isValid() || url.isEmpty()) {
        m_error = NotifyMessages::InvalidAddress.arg(m_settings.addressTemplate);
        return false;
    }
    m_opener.open(url);
    return true;
}
