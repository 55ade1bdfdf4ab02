/*
 * Turns hexadecimal text from device frames into binary digits for one digit and into a
 * three-digit decimal for a pair.
 */
#include "device/DeviceCodecs.h"

QString HEX_2_BIN(const QString &sHEX_DIGIT)
{
    if (sHEX_DIGIT.size() != 1)
        return {};
    bool ok = false;
    const int value = QString(sHEX_DIGIT.at(0).toUpper()).toInt(&ok, 16);
    if (!ok)
        return {};
    return QStringLiteral("%1").arg(value, 4, 2, QLatin1Char('0'));
}

QString hexencode(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("000");
    // A non-hex character gives "", padded to "0000": "0G" becomes "00000000", so 0 and "000".
    const QString bits
        = HEX_2_BIN(text.left(1)).rightJustified(4, u'0') + HEX_2_BIN(text.right(1)).rightJustified(4, u'0');
    int value = 0;
    // Reads the eight bits as one binary number: "00001100" gives 12, printed "012".
    for (QChar bit : bits)
        value = value * 2 + (bit == u'1' ? 1 : 0);
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}
