#pragma once

#include <QByteArray>
#include <QString>

// One call as stored in an .idc file: a line of nine fields, each in double quotes,
// separated by commas, ending in CR LF, Windows-1252:
//   "dir","line","f3","f4","number","dd-Mmm","hh:mm","hh:mm:ss","name"
struct CallLogRecord {
    static constexpr int FieldCount = 9;

    QString direction; // "R" received, "E" made
    QString line; // line number, decimal text
    QString field3; // "ND" in downloaded files
    QString field4; // "ND" in downloaded files
    QString number; // as sent by the device
    QString date; // 05-Dez
    QString time; // 14:07
    QString duration; // hh:mm:ss, "--:--:--" for a live call
    QString name; // phone-book name or "-"

    // The record's line, CR LF included. A double quote in a field is written as an
    // apostrophe and a line end as a blank, so the line always reads back as these fields.
    QByteArray toLine() const;

    friend bool operator==(const CallLogRecord &, const CallLogRecord &) = default;
};
