/*
 * Reuses the phone book's shared lookup routine, which works through fields of book.state.
 * Afterwards it restores those fields, so the editor's lookup state is the same as before the
 * call.
 */
#include "notify/CallerContact.h"

#include "phonebook/PhoneBook.h"

CallerContact CallerContact::find(PhoneBook &book, const QString &number)
{
    CallerContact contact;
    if (number.trimmed().isEmpty())
        return contact;
    // The three fields are saved because PhoneProcura overwrites them.
    PhoneBookState &s = book.state;
    const QString keptNumber = s.LookupNumber;
    const QString keptName = s.LookupName;
    const int keptScan = s.ScanRecord;
    s.LookupNumber = number;
    book.PhoneProcura();
    // A ScanRecord beyond RecordCount means no match and becomes record 0.
    ContactMatch match {s.ScanRecord <= s.RecordCount ? s.ScanRecord : 0, s.LookupName};
    if (book.comparesAreaCode())
        match = book.refineByAreaCode(number, std::move(match));
    // A matched record whose name is "-" still counts as not found.
    if (match.record >= 1 && match.record <= s.RecordCount && match.name != u"-") {
        contact.record = match.record;
        contact.fields = book.readRecord(contact.record);
        contact.uncertain = match.uncertain;
    }
    s.LookupNumber = keptNumber;
    s.LookupName = keptName;
    s.ScanRecord = keptScan;
    return contact;
}
