#pragma once

#include <QString>
#include <QStringList>

// The row the call list shows for a parameter frame "H" (reply to "l"), read from the first
// character of the buffer: day, month, hour, minute (hex pairs at 2-9), lines (12-13),
// flash (14-15), firmware version (18-21, as it is). Each pair's decimal value keeps its last
// two digits. Eight texts: "1", "X", "X", "Versão: …", "Flash = … / … Linhas", date, time,
// "XXXXXX".
QStringList ShowParams(const QString &RxBuffer);

// The row shown while the device erases its memory.
QStringList erasingRow();
