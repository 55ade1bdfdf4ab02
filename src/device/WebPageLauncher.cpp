#include "device/WebPageLauncher.h"

#include "common/UrlOpener.h"

QUrl WebPageLauncher::buildAddress(const QString &site, const QString &appended)
{
    const QString text = site.trimmed() + QString::fromLatin1(QUrl::toPercentEncoding(appended));
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    return url;
}

void WebPageLauncher::GATEURL(
    const QString &CbURL, const QString &SiteBox, const QString &CallNumber, const QString &FrameCopy)
{
    const QString mode = CbURL.trimmed();
    if (mode == u"Nao")
        return;
    if (mode == u"Sim1") {
        m_address = buildAddress(SiteBox, {});
    } else if (mode == u"Sim3") {
        m_address = buildAddress(SiteBox, FrameCopy);
    } else if (mode == u"Sim2") {
        if (CallNumber.isEmpty())
            return;
        m_address = buildAddress(SiteBox, CallNumber.right(CallNumber.size() > 11 ? 11 : 10));
    }
    if (m_address.isValid() && !m_address.isEmpty())
        m_opener.open(m_address);
}
