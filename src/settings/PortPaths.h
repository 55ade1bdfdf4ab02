#pragma once

#include <QString>

// Serial port numbers Com1..Com32 stand for device paths: the settings store key
// Properties/Com<n> when present, otherwise /dev/ttyS<n-1>.
namespace PortPaths {

QString devicePath(int port);
// Stores the path that port n stands for; an empty path removes the mapping.
void setDevicePath(int port, const QString &path);

} // namespace PortPaths
