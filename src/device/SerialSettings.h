#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

// The port's settings string "speed,parity,data bits,stop bits" ("19200,N,8,1"), parsed into
// the values QSerialPort takes and written back in the same form.
struct SerialSettings {
    qint32 baudRate = 19200;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    // nullopt unless the text is four comma-separated parts with a positive speed, a parity
    // letter of N, E, O, M or S (either case), data bits 5 to 8 and stop bits 1, 1.5 or 2.
    static std::optional<SerialSettings> parse(const QString &text);
    QString toString() const;

    friend bool operator==(const SerialSettings &, const SerialSettings &) = default;
};
