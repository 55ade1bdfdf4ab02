#pragma once

#include <QString>

// Phone numbers as the caller-ID device reports them: digits only, so that the lookup by the
// last eight digits finds a number however an address book wrote it.
namespace PhoneDigits {

// "+55 (11) 3333-4444" -> "551133334444"; a tel: URI ("tel:+1-555-0100;ext=22") keeps only the
// digits of its number, not those of its parameters.
QString normalize(QStringView text);

} // namespace PhoneDigits
