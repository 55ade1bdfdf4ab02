#pragma once

#include "phonebook/exchange/ContactFormat.h"
#include "phonebook/exchange/ImportSummary.h"

#include <QString>

class PhoneBook;
class QIODevice;

// Adds the contacts of a vCard or CSV file to the phone book. A contact whose name and first
// phone are already there (or earlier in the same file) is skipped. phone.dat is replaced as
// a whole, atomically (the old records byte for byte, then the new ones), only when something
// was added; on the server the new ones are only inserted, and what other desks add meanwhile
// stays. index.tmp is then rebuilt. A file refused as a whole leaves the phone book unchanged.
namespace ContactImport {

ImportSummary importFile(PhoneBook &book, const QString &path, ContactFormat format);
ImportSummary importFrom(PhoneBook &book, QIODevice *source, ContactFormat format);

} // namespace ContactImport
