#include "settings/PortPaths.h"

#include <QSettings>

namespace {

QString keyFor(int port)
{
    return QStringLiteral("Properties/Com%1").arg(port);
}

} // namespace

QString PortPaths::devicePath(int port)
{
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    const QString mapped = store.value(keyFor(port)).toString().trimmed();
    if (!mapped.isEmpty())
        return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void PortPaths::setDevicePath(int port, const QString &path)
{
    QSettings store(QStringLiteral("DuvCid"), QStringLiteral("DuvCid"));
    if (path.trimmed().isEmpty())
        store.remove(keyFor(port));
    else
        store.setValue(keyFor(port), path.trimmed());
}
