#pragma once

#include "device/DeviceOutput.h"
#include "device/SerialSettings.h"
#include "settings/SerialPortControl.h"

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <functional>

// The serial port to the caller-ID device (the program's MSComm1): port number, settings
// string, handshaking, DTR/RTS, open and close, and the bytes both ways.
//
// When the device goes away (pty closed, USB adapter pulled) Qt repeats ReadError/ResourceError
// at full CPU while the port stays open; the link closes the port at the first such error,
// reports the loss once, and reopens the same path by itself every few seconds. A port that
// cannot be opened (a USB adapter that comes up after the program) is looked for the same way.
class SerialLink final : public QObject, public SerialPortControl, public DeviceOutput
{
    Q_OBJECT
public:
    // Lost: not open and tried again every few seconds, whether it went away during the run
    // or was not there when it was opened.
    enum class State { Closed, Open, Lost };
    using PathResolver = std::function<QString(int port)>;

    // The resolver maps a port number to a device path; by default the settings store mapping.
    explicit SerialLink(QObject *parent = nullptr, PathResolver resolver = {});
    ~SerialLink() override;

    int commPort() const override { return m_commPort; }
    bool setCommPort(int port) override;
    QString settings() const override { return m_settings.toString(); }
    bool setSettings(const QString &settings) override;
    int handshaking() const override { return m_handshaking; }
    bool setHandshaking(int mode) override;
    bool isOpen() const override { return m_state == State::Open; }
    OpenResult open() override;
    void close() override;
    QString errorString() const override { return m_errorString; }
    QString devicePath(int port) const override;

    void setDTREnable(bool on) { m_dtr = on; }
    void setRTSEnable(bool on) { m_rts = on; }
    bool DTREnable() const { return m_dtr; }
    bool RTSEnable() const { return m_rts; }

    void Output(const QByteArray &bytes) override;

    // Bytes have arrived that the program has not read yet (in the port's buffer or the
    // system's): the line is not quiet, whatever time has passed since the last read.
    bool hasUnreadInput() const;

    State state() const { return m_state; }
    // Path of the open (or lost) port.
    QString currentPath() const { return m_path; }
    void setReconnectInterval(int ms) { m_reconnect.setInterval(ms); }
    // One reconnection attempt; the reconnect timer calls it while the port is lost.
    void tryReconnect();
    // The port has been open at least once since the link was made.
    bool everOpened() const { return m_everOpened; }

signals:
    // Bytes as they came, in order; one character per byte.
    void received(const QByteArray &bytes);
    // The device went away; emitted once per loss with a text for the status bar.
    void lost(const QString &message);
    // The port is open again after a loss.
    void restored(const QString &message);
    // The port that could not be opened before is open now (the first time in this run).
    void appeared(const QString &message);

private:
    bool openPort(const QString &path);
    void onError(QSerialPort::SerialPortError error);
    void onReadyRead();

    QSerialPort m_port;
    QTimer m_reconnect;
    PathResolver m_resolver;
    State m_state = State::Closed;
    int m_commPort = 1;
    SerialSettings m_settings;
    int m_handshaking = 0;
    bool m_dtr = true;
    bool m_rts = true;
    QString m_path;
    QString m_errorString;
    bool m_everOpened = false;
};
