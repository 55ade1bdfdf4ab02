/*
 * Sends the device clock one byte per call, driven by ClockStep. Steps 2 to 11 send "f", four
 * two-character pieces of the timestamp as byte values, "f" again, and the same pieces again; the
 * second round also builds SentTimeStamp. At step 12, models that talk go on to steps 97 to 99
 * ("j", the line count, then the first character of CbGRV3), and other models finish. Silent
 * models finish at once.
 */
#include "device/ClockSequence.h"

#include "common/TimeStamps.h"
#include "settings/LiveSettings.h"

QByteArray ClockSequence::byteOfValue(const QString &text)
{
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    // Text that is not a number sends byte 0; a number outside 0..255 sends nothing.
    if (!ok)
        value = 0;
    if (value < 0 || value > 255)
        return {};
    return QByteArray(1, static_cast<char>(value));
}

ClockSequence::Tick ClockSequence::step(
    DeviceModel m, const QDateTime &now, const QString &CbLinhas, const QString &CbGRV3)
{
    if (DeviceModels::silent(m)) {
        ClockStep = 1;
        return {{}, true};
    }
    switch (ClockStep) {
    case 97:
        ClockStep = 98;
        return {QByteArrayLiteral("j"), false};
    case 98:
        ClockStep = 99;
        return {byteOfValue(CbLinhas), false};
    case 99:
        ClockStep = 1;
        // An empty CbGRV3 sends nothing but still finishes the sequence.
        return {CbGRV3.isEmpty() ? QByteArray() : QByteArray(1, static_cast<char>(CbGRV3.at(0).toLatin1())),
            true};
    default:
        break;
    }

    const QString TimeStamp = auxD1(now).TimeStamp;
    // A timestamp shorter than eight characters gives empty pieces, which are sent as byte 0.
    const QString pieces[]
        = {TimeStamp.mid(0, 2), TimeStamp.mid(2, 2), TimeStamp.mid(4, 2), TimeStamp.mid(6, 2)};
    ++ClockStep;
    Tick tick;
    if (ClockStep == 2 || ClockStep == 7)
        tick.sent = QByteArrayLiteral("f");
    else if (ClockStep >= 3 && ClockStep <= 6)
        tick.sent = byteOfValue(pieces[ClockStep - 3]);
    else if (ClockStep >= 8 && ClockStep <= 11) {
        tick.sent = byteOfValue(pieces[ClockStep - 8]);
        SentTimeStamp += pieces[ClockStep - 8];
    }
    if (ClockStep == 2)
        SentTimeStamp.clear();
    if (ClockStep == 12) {
        if (DeviceModels::talks(m)) {
            ClockStep = 97;
        } else {
            ClockStep = 1;
            tick.finished = true;
        }
    } else if (ClockStep > 12) {
        // A step outside the sequence (never set by the program) ends it instead of counting on.
        ClockStep = 1;
        tick.finished = true;
    }
    return tick;
}
