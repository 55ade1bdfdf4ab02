#pragma once

#include "phonebook/exchange/ContactFormat.h"

#include <QString>

class PhoneBookStore;

// Writes the contacts of phone.dat (records 1..recordCount, blank records left out) to a
// vCard or CSV file, replaced as a whole: a failed export leaves the file that was there.
namespace ContactExport {

struct Result {
    bool ok = false;
    QString error; // the message for the user when !ok
    int contacts = 0;
};

Result exportTo(PhoneBookStore &phones, int recordCount, const QString &path, ContactFormat format);

} // namespace ContactExport
