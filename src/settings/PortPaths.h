#pragma once

#include <QString>
#include <QStringList>

// Serial port numbers Com1..Com32 stand for device paths: the settings store key
// Properties/Com<n> when present, otherwise /dev/ttyS<n-1>.
namespace PortPaths {

QString devicePath(int port);
// Stores the path that port n stands for; an empty path removes the mapping.
void setDevicePath(int port, const QString &path);
// True when port n has a path of its own in the settings store.
bool isMapped(int port);
// Serial devices found on this machine: /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS* and the stable
// names under /dev/serial/by-id, for the user to map a port number to.
QStringList availableDevices(const QString &devRoot = QStringLiteral("/dev"));

} // namespace PortPaths
