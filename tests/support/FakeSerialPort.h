/*
 * Stands in for `SerialPortControl` in tests, keeping its whole state in public fields that tests
 * set and read directly. The setters accept or refuse input by simple checks and by refusal flags.
 * `open` answers whatever `openResult` holds. Opens, closes and accepted port changes are appended
 * to `events` in call order, so tests can check the sequence.
 */
#pragma once

#include "settings/SerialPortControl.h"

#include <QRegularExpression>
#include <QStringList>

// A serial port that records opens and closes and fails on demand.
class FakeSerialPort final : public SerialPortControl
{
public:
    int port = 1;
    QString portSettings = QStringLiteral("19200,N,8,1");
    int mode = 0;
    bool opened = false;

    OpenResult openResult = OpenResult::Opened; // what open() answers
    QList<int> refusedPorts; // setCommPort refuses these
    bool refuseSettings = false;
    bool refuseHandshaking = false;
    QString error = QStringLiteral("Permission denied");
    QStringList events; // "open:3", "close:3", "port:3"
    QMap<int, QString> paths;

    int commPort() const override { return port; }
    bool setCommPort(int n) override
    {
        // Ports below 1 and those in `refusedPorts` are refused without touching `port` or
        // `events`.
        if (refusedPorts.contains(n) || n < 1)
            return false;
        port = n;
        events.append(QStringLiteral("port:%1").arg(n));
        return true;
    }
    QString settings() const override { return portSettings; }
    bool setSettings(const QString &s) override
    {
        // Accepts "19200,N,8,1" or "9600,E,7,1.5"; refuses "9600,X,8,1" (parity letter) and
        // "9600,N,9,1" (data bits).
        static const QRegularExpression form(QStringLiteral("^\\d+,[NEOMS],[5-8],(1|1\\.5|2)$"));
        if (refuseSettings || !form.match(s).hasMatch())
            return false;
        portSettings = s;
        return true;
    }
    int handshaking() const override { return mode; }
    bool setHandshaking(int m) override
    {
        if (refuseHandshaking || m < 0 || m > 3)
            return false;
        mode = m;
        return true;
    }
    bool isOpen() const override { return opened; }
    OpenResult open() override
    {
        events.append(QStringLiteral("open:%1").arg(port));
        // The event is logged even on failure, but `isOpen` becomes true only when `openResult` is
        // `Opened`.
        opened = openResult == OpenResult::Opened;
        return openResult;
    }
    void close() override
    {
        events.append(QStringLiteral("close:%1").arg(port));
        opened = false;
    }
    QString errorString() const override { return error; }
    QString devicePath(int n) const override
    {
        // Unless `paths` maps it, port n gets a zero-based name: port 1 gives "/dev/ttyS0".
        return paths.value(n, QStringLiteral("/dev/ttyS%1").arg(n - 1));
    }
};
