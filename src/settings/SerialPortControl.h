#pragma once

#include <QString>

// The serial port as the settings code sees it: port number, settings string ("19200,N,8,1"),
// handshaking, open and close. The device link implements it over QSerialPort.
class SerialPortControl
{
public:
    enum class OpenResult { Opened, Busy, Failed };

    virtual ~SerialPortControl() = default;

    virtual int commPort() const = 0;
    // false (with errorString()) when the number is refused, for example while the port is open.
    virtual bool setCommPort(int port) = 0;
    virtual QString settings() const = 0;
    // false when the string is not speed,parity,data,stop that the port accepts.
    virtual bool setSettings(const QString &settings) = 0;
    virtual int handshaking() const = 0;
    // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both; false for other values.
    virtual bool setHandshaking(int mode) = 0;
    virtual bool isOpen() const = 0;
    // Busy when another program holds the device.
    virtual OpenResult open() = 0;
    virtual void close() = 0;
    virtual QString errorString() const = 0;
    // Device path that port number n stands for.
    virtual QString devicePath(int port) const = 0;
};
