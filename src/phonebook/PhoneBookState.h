#pragma once

#include <QString>

// The phone book's program-wide variables, one copy for the whole program. The names are
// those every part of the program uses for them.
struct PhoneBookState {
    qint32 CurrentRecord = 1; // record the editor shows or is about to write
    qint32 RecordCount = 1; // records in phone.dat, at least 1
    qint32 ScanRecord = 0; // shared record-loop counter; the lookup leaves its match here
    qint32 PrefillPhone1 = 0; // 1: the next ShowCurrentRecord puts LookupNumber into lFone1
    qint32 ListReturnRecord = 1; // record the editor showed when the listing was opened
    QString LookupNumber; // number to look up
    QString LookupName; // contact name found, or "-"
};
