/*
 * Builds the web address for a received call from the configured site text and the mode, then
 * hands it to the UrlOpener. GATEURL chooses what to append for each mode. buildAddress trims the
 * site, percent-encodes the appended text and falls back to http when no scheme parses. The result
 * stays in m_address, so lastAddress reports it and a later Unknown mode opens it again.
 */
#include "device/WebPageLauncher.h"

#include "common/UrlOpener.h"
#include "settings/WebPageMode.h"

QUrl WebPageLauncher::buildAddress(const QString &site, const QString &appended)
{
    // toPercentEncoding leaves only unreserved characters as they are, so device text cannot add a
    // path, query or fragment to the site. For example, appending "12 #3" adds "12%20%233". The
    // site itself is only trimmed, not encoded.
    const QString text = site.trimmed() + QString::fromLatin1(QUrl::toPercentEncoding(appended));
    if (text.isEmpty())
        return {};
    QUrl url(text, QUrl::TolerantMode);
    if (url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + text, QUrl::TolerantMode);
    return url;
}

void WebPageLauncher::GATEURL(
    WebPageMode mode, const QString &SiteBox, const QString &CallNumber, const QString &FrameCopy)
{
    switch (mode) {
    case WebPageMode::Off:
        return;
    case WebPageMode::Address:
        m_address = buildAddress(SiteBox, {});
        break;
    case WebPageMode::Frame:
        m_address = buildAddress(SiteBox, FrameCopy);
        break;
    case WebPageMode::Number:
        if (CallNumber.isEmpty())
            return;
        // The number is cut from its right end. "021987654321" has 12 characters, which is more
        // than 11, so it keeps the last 11: "21987654321". "11987654321" has exactly 11, so it
        // keeps the last 10: "1987654321". A shorter number is appended whole.
        m_address = buildAddress(SiteBox, CallNumber.right(CallNumber.size() > 11 ? 11 : 10));
        break;
    // m_address is not touched here, so the check below opens whatever address the previous call
    // left behind, if any.
    case WebPageMode::Unknown:
        break;
    }
    // A default-constructed m_address is empty, so Unknown before any earlier call opens nothing.
    // An empty site with nothing appended also opens nothing, because buildAddress returned an
    // empty URL.
    if (m_address.isValid() && !m_address.isEmpty())
        m_opener.open(m_address);
}
