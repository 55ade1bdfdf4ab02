#pragma once

#include "calllog/CallLogRecord.h"

#include <QDateTime>
#include <QString>

// One call as every destination sees it: what the daily log stores, plus what the frame and
// the phone book said that the log line does not keep.
struct CallEvent {
    CallLogRecord record; // direction "R"/"E", line, number, date, time, "--:--:--", name or "-"
    int phoneRecord = 0; // the phone.dat record found for the number, 0 when none
    bool uncertainName = false; // named by the last 8 digits alone ("Comparar DDD"); not logged
    QString frameCopy; // the receive buffer at the frame, as the device sent it
    QDateTime when; // the program clock's moment of the frame
    bool late = false; // came from the office network more than a day after it was made
    QString station; // the station it came from, on a desk that follows several; not logged
    QString eventId; // the office's id of a call a desk received ("Recepcao:9f3a1c2e:42"); not logged

    bool received() const { return record.direction == u"R"; }
    bool named() const { return phoneRecord > 0; }
};
