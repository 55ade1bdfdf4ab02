/*
 * Opens an address with the desktop handler first, then falls back to running xdg-open detached.
 */
#include "device/widgets/DesktopUrlOpener.h"

#include <QDesktopServices>
#include <QProcess>

bool DesktopUrlOpener::open(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (QDesktopServices::openUrl(url))
        return true;
    // startDetached reports only whether xdg-open could be started, not whether it opened the
    // address.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
}
