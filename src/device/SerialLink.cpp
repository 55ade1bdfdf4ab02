#include "device/SerialLink.h"

#include "device/DeviceMessages.h"
#include "settings/PortPaths.h"

#include <QFile>

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

QSerialPort::FlowControl flowFor(int handshaking)
{
    switch (handshaking) {
    case 1:
        return QSerialPort::SoftwareControl;
    case 2:
    case 3:
        return QSerialPort::HardwareControl; // Qt has no combined mode; RTS/CTS is the safer half
    default:
        return QSerialPort::NoFlowControl;
    }
}

} // namespace

SerialLink::SerialLink(QObject *parent, PathResolver resolver)
    : QObject(parent)
    , m_resolver(std::move(resolver))
{
    if (!m_resolver)
        m_resolver = [](int port) { return PortPaths::devicePath(port); };
    m_reconnect.setInterval(2000);
    connect(&m_reconnect, &QTimer::timeout, this, &SerialLink::tryReconnect);
    connect(&m_port, &QSerialPort::readyRead, this, &SerialLink::onReadyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::onError);
}

SerialLink::~SerialLink()
{
    m_reconnect.stop();
    if (m_port.isOpen())
        m_port.close();
}

bool SerialLink::setCommPort(int port)
{
    if (m_state == State::Open) {
        m_errorString = QStringLiteral("Porta aberta: feche a porta antes de trocar o número.");
        return false;
    }
    if (port < 1 || port > 255) {
        m_errorString = QStringLiteral("Número de porta inválido: %1").arg(port);
        return false;
    }
    if (port != m_commPort && m_state == State::Lost) {
        // The lost device was on the old port: stop looking for it there.
        m_reconnect.stop();
        m_state = State::Closed;
    }
    m_commPort = port;
    return true;
}

bool SerialLink::setSettings(const QString &settings)
{
    const auto parsed = SerialSettings::parse(settings);
    if (!parsed) {
        m_errorString = QStringLiteral("Configuração serial inválida: %1").arg(settings);
        return false;
    }
    m_settings = *parsed;
    if (m_port.isOpen()) {
        m_port.setBaudRate(m_settings.baudRate);
        m_port.setParity(m_settings.parity);
        m_port.setDataBits(m_settings.dataBits);
        m_port.setStopBits(m_settings.stopBits);
    }
    return true;
}

bool SerialLink::setHandshaking(int mode)
{
    if (mode < 0 || mode > 3) {
        m_errorString = QStringLiteral("Controle de fluxo inválido: %1").arg(mode);
        return false;
    }
    m_handshaking = mode;
    if (m_port.isOpen())
        m_port.setFlowControl(flowFor(mode));
    return true;
}

QString SerialLink::devicePath(int port) const
{
    return m_resolver(port);
}

SerialPortControl::OpenResult SerialLink::open()
{
    if (m_state == State::Open)
        return OpenResult::Opened;
    m_reconnect.stop();
    const QString path = devicePath(m_commPort);
    if (openPort(path))
        return OpenResult::Opened;

    const QString reason = m_port.errorString();
    const bool permission = m_port.error() == QSerialPort::PermissionError;
    // A permission error on a device the user may read and write means another program holds
    // it (lock file or exclusive mode); the texts are checked too in case access() cannot tell.
    const bool busy = permission
        && (::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0
            || reason.contains(u"lock", Qt::CaseInsensitive)
            || reason.contains(u"busy", Qt::CaseInsensitive));
    m_errorString = DeviceMessages::PortOpenFailed.arg(path, reason);
    if (permission && !busy)
        m_errorString += DeviceMessages::PortPermissionHint;
    // A device that is not there yet (an adapter that comes up after the program) or is held
    // by another program for now is opened as soon as it can be.
    m_path = path;
    m_state = State::Lost;
    m_reconnect.start();
    return busy ? OpenResult::Busy : OpenResult::Failed;
}

bool SerialLink::openPort(const QString &path)
{
    m_port.setPortName(path);
    m_port.setBaudRate(m_settings.baudRate);
    m_port.setParity(m_settings.parity);
    m_port.setDataBits(m_settings.dataBits);
    m_port.setStopBits(m_settings.stopBits);
    m_port.setFlowControl(flowFor(m_handshaking));
    if (!m_port.open(QIODevice::ReadWrite))
        return false;
    // A pty has no modem lines: these fail there and that is fine.
    m_port.setDataTerminalReady(m_dtr);
    if (m_handshaking < 2)
        m_port.setRequestToSend(m_rts);
    m_port.clearError();
    m_path = path;
    m_state = State::Open;
    m_everOpened = true;
    m_errorString.clear();
    return true;
}

void SerialLink::close()
{
    m_reconnect.stop();
    if (m_port.isOpen())
        m_port.close();
    m_state = State::Closed;
}

void SerialLink::tryReconnect()
{
    if (m_state != State::Lost) {
        m_reconnect.stop();
        return;
    }
    const bool first = !m_everOpened;
    if (!openPort(m_path))
        return;
    m_reconnect.stop();
    if (first)
        emit appeared(DeviceMessages::PortFound.arg(m_path));
    else
        emit restored(DeviceMessages::PortBack.arg(m_path));
}

void SerialLink::Output(const QByteArray &bytes)
{
    if (m_state == State::Open)
        m_port.write(bytes);
}

void SerialLink::onError(QSerialPort::SerialPortError error)
{
    if (m_state != State::Open)
        return;
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    const QString reason = DeviceMessages::PortStopped;
    // Close at once: left open, the port reports the same error again in a busy loop.
    m_port.close();
    m_state = State::Lost;
    m_errorString = DeviceMessages::PortLost.arg(m_path, reason);
    m_reconnect.start();
    emit lost(m_errorString);
}

bool SerialLink::hasUnreadInput() const
{
    if (m_state != State::Open)
        return false;
    if (m_port.bytesAvailable() > 0)
        return true;
    int waiting = 0;
    const int fd = int(m_port.handle());
    return fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

void SerialLink::onReadyRead()
{
    const QByteArray bytes = m_port.readAll();
    if (!bytes.isEmpty())
        emit received(bytes);
}
