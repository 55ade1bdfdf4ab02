#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "settings/DeviceModel.h"

// The byte sequence that sets the device clock and then its settings, one byte per tick:
// "f" day month hour minute, twice (the time read afresh at each tick), then "j", the line
// count and the first character of the block time. ClockStep 1 is idle/start, 97..99 the
// settings part (the settings window starts there).
class ClockSequence
{
public:
    struct Tick {
        QByteArray sent; // empty when this tick sends nothing
        bool finished = false; // the sequence ended at this tick
    };

    int ClockStep = 1;
    // "ddMMhhmm" of the second date-time pass, complete once it has gone out (the time the
    // device now holds); emptied when a pass starts.
    QString SentTimeStamp;

    // One tick for the given model. The silent models (DeviceModels::silent) take no
    // commands: the tick sends nothing and the sequence ends.
    Tick step(DeviceModel model, const QDateTime &now, const QString &CbLinhas, const QString &CbGRV3);

    // The single byte whose value is the number written in the text ("05" -> 0x05, "40" ->
    // 0x28); a text that is not a number counts as 0; a value above 255 gives nothing.
    static QByteArray byteOfValue(const QString &text);
};
