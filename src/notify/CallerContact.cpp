#include "notify/CallerContact.h"

#include "phonebook/PhoneBook.h"

CallerContact CallerContact::find(PhoneBook &book, const QString &number)
{
    CallerContact contact;
    if (number.trimmed().isEmpty())
        return contact;
    PhoneBookState &s = book.state;
    const QString keptNumber = s.LookupNumber;
    const QString keptName = s.LookupName;
    const int keptScan = s.ScanRecord;
    s.LookupNumber = number;
    book.PhoneProcura();
    if (s.ScanRecord >= 1 && s.ScanRecord <= s.RecordCount && s.LookupName != u"-") {
        contact.record = s.ScanRecord;
        contact.fields = book.readRecord(contact.record);
    }
    s.LookupNumber = keptNumber;
    s.LookupName = keptName;
    s.ScanRecord = keptScan;
    return contact;
}
