/*
 * Converts between the "baud,parity,data,stop" text and SerialSettings. parse rejects any text
 * that does not give exactly four valid fields, and toString writes the fields back in the same
 * form.
 */
#include "device/SerialSettings.h"

#include <QStringList>

std::optional<SerialSettings> SerialSettings::parse(const QString &text)
{
    // Commas split the fields, and each field is trimmed below, so "9600, n, 8, 1" parses the same
    // as "9600,N,8,1".
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    SerialSettings s;
    bool ok = false;
    s.baudRate = parts[0].trimmed().toInt(&ok);
    // ok is false for non-numeric text, and the check also rejects a rate of zero or less.
    if (!ok || s.baudRate <= 0)
        return std::nullopt;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == u"N")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"E")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"M")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        return std::nullopt;
    // The values 5 to 8 equal QSerialPort's Data5 to Data8 enumerators, so the cast maps them
    // directly.
    s.dataBits = static_cast<QSerialPort::DataBits>(data);

    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;
    return s;
}

QString SerialSettings::toString() const
{
    // Any parity other than the four named below writes "N", as NoParity does.
    QChar parityLetter = u'N';
    switch (parity) {
    case QSerialPort::EvenParity:
        parityLetter = u'E';
        break;
    case QSerialPort::OddParity:
        parityLetter = u'O';
        break;
    case QSerialPort::MarkParity:
        parityLetter = u'M';
        break;
    case QSerialPort::SpaceParity:
        parityLetter = u'S';
        break;
    default:
        break;
    }
    QString stop = QStringLiteral("1");
    if (stopBits == QSerialPort::OneAndHalfStop)
        stop = QStringLiteral("1.5");
    else if (stopBits == QSerialPort::TwoStop)
        stop = QStringLiteral("2");
    return QStringLiteral("%1,%2,%3,%4").arg(baudRate).arg(parityLetter).arg(int(dataBits)).arg(stop);
}
