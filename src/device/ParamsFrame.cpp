/*
 * Builds the call list's rows for a parameter frame and for an erase in progress, each as a fixed
 * list of eight texts.
 */
#include "device/ParamsFrame.h"

#include "common/TimeStamps.h"
#include "device/DeviceCodecs.h"

namespace {

// Positions are 1-based as in the frame layout.
QString pairAt(const QString &frame, int position)
{
    // mid(position - 1, 2) turns the 1-based position into an index, so position 2 reads indexes 1
    // and 2; right(2) keeps the last two characters of the encoded pair.
    return hexencode(frame.mid(position - 1, 2)).right(2);
}

} // namespace

QStringList ShowParams(const QString &RxBuffer)
{
    const QString day = pairAt(RxBuffer, 2);
    const QString month = pairAt(RxBuffer, 4);
    const QString hour = pairAt(RxBuffer, 6);
    const QString minute = pairAt(RxBuffer, 8);
    const QString lines = pairAt(RxBuffer, 12);
    const QString flash = pairAt(RxBuffer, 14);
    // mid(17, 4) is 0-based, so it reads characters 18 to 21 of the 1-based layout, with no
    // encoding.
    const QString version = RxBuffer.mid(17, 4);
    return {QStringLiteral("1"), QStringLiteral("X"), QStringLiteral("X"),
        QStringLiteral("Versão: ") + version,
        QStringLiteral("Flash = ") + flash + QStringLiteral(" / ") + lines + QStringLiteral(" Linhas"),
        day + u'-' + MonthAbbrev(month), hour + u':' + minute, QStringLiteral("XXXXXX")};
}

QStringList erasingRow()
{
    return {QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Apagando..."),
        QStringLiteral("-Aguarde-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
}
