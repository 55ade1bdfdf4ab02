#pragma once

#include <QString>
#include <QUrl>

#include "settings/WebPageMode.h"

class UrlOpener;

// Opens the web page configured for a received call (GATEURL). Mode "Nao" opens nothing,
// "Sim1" the address, "Sim2" the address followed by the caller's number (its last 10
// characters, or 11 when it is longer than 11), "Sim3" the address followed by the frame as
// received. What is appended comes from the device and is percent-encoded, so it can never
// change the address's structure. Any other mode text opens the previous address again.
class WebPageLauncher
{
public:
    explicit WebPageLauncher(UrlOpener &opener)
        : m_opener(opener)
    {
    }

    // CallNumber is the number of this frame; empty when the frame carried none, and then
    // "Sim2" opens nothing (the previous caller's page would be wrong for this call).
    void GATEURL(
        WebPageMode mode, const QString &SiteBox, const QString &CallNumber, const QString &FrameCopy);

    // The address as a URL: the site text with the device text appended percent-encoded;
    // a site without a scheme is taken as http.
    static QUrl buildAddress(const QString &site, const QString &appended);

    QUrl lastAddress() const { return m_address; }

private:
    UrlOpener &m_opener;
    QUrl m_address;
};
