#pragma once

#include <QString>

// Program-wide values of the call-log files, shared by opening a file into the call list,
// the call report and the backup dialogs.
struct CallLogState {
    QString ChosenFile; // call-log file shown in the list, "" when none
    qint32 RowCount = 0; // calls read from ChosenFile
    // Fields 3 and 4 of the last record read.
    QString LogField3;
    QString LogField4;
    // True while the call report reads ChosenFile and refills the list from it.
    bool Printing = false;
};
