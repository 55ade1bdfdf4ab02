/*
 * Maps port numbers to device paths through the program's settings store, and lists the serial
 * devices present for the settings window to offer. Each call takes a fresh QSettings from
 * ProgramStore::open, so a path written by setDevicePath is what the next devicePath or isMapped
 * reads. A stored value of blanks only counts as no mapping.
 */
#include "settings/PortPaths.h"

#include "common/ProgramStore.h"

#include <QDir>
#include <QSettings>

namespace {

QString keyFor(int port)
{
    return QStringLiteral("Properties/Com%1").arg(port);
}

} // namespace

QString PortPaths::devicePath(int port)
{
    QSettings store = ProgramStore::open();
    const QString mapped = store.value(keyFor(port)).toString().trimmed();
    if (!mapped.isEmpty())
        return mapped;
    // With no mapping, port numbers start at 1 and ttyS at 0, so Com1 gives /dev/ttyS0 and Com10
    // gives /dev/ttyS9.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

void PortPaths::setDevicePath(int port, const QString &path)
{
    QSettings store = ProgramStore::open();
    if (path.trimmed().isEmpty())
        store.remove(keyFor(port));
    else
        store.setValue(keyFor(port), path.trimmed());
}

bool PortPaths::isMapped(int port)
{
    QSettings store = ProgramStore::open();
    return !store.value(keyFor(port)).toString().trimmed().isEmpty();
}

QStringList PortPaths::availableDevices(const QString &devRoot)
{
    // ttyS2 before ttyS10: by the name without its trailing digits, then by the number.
    const auto sorted = [](QStringList names) {
        const auto split = [](const QString &name) {
            qsizetype digits = name.size();
            while (digits > 0 && name[digits - 1].isDigit())
                --digits;
            // "ttyS10" splits into ("ttyS", 10) and sorts after ("ttyS", 2). A name without
            // trailing digits gets number 0.
            return std::pair(name.left(digits), name.mid(digits).toLongLong());
        };
        std::sort(names.begin(), names.end(),
            [&split](const QString &a, const QString &b) { return split(a) < split(b); });
        return names;
    };
    QStringList found;
    // A directory that is missing lists nothing, so the result may be empty. Devices come in the
    // order USB, ACM, ttyS, then by-id.
    const QDir dev(devRoot);
    for (const char *pattern : {"ttyUSB*", "ttyACM*", "ttyS*"})
        for (const QString &name :
            sorted(dev.entryList({QLatin1String(pattern)}, QDir::System | QDir::Files)))
            found.append(dev.filePath(name));
    const QDir byId(dev.filePath(QStringLiteral("serial/by-id")));
    for (const QString &name : sorted(byId.entryList(QDir::System | QDir::Files)))
        found.append(byId.filePath(name));
    return found;
}
