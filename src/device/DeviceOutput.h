#pragma once

#include <QByteArray>

// Where the device commands go: the serial link in the program, a recorder in tests.
class DeviceOutput
{
public:
    virtual ~DeviceOutput() = default;
    // Writes the bytes to the device; fails silently when the port is closed.
    virtual void Output(const QByteArray &bytes) = 0;
};
