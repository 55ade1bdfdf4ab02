#pragma once

#include <QString>

// Phone numbers as the caller-ID device reports them: digits only, so that the lookup by the
// last eight digits finds a number however an address book wrote it.
namespace PhoneDigits {

// "+55 (11) 3333-4444" -> "551133334444"; a tel: URI ("tel:+1-555-0100;ext=22") keeps only the
// digits of its number, not those of its parameters.
QString normalize(QStringView text);

// normalize(), and a Brazilian number in international form ("+55 11 98123-4567",
// "5511981234567") without its country code ("11981234567"), the form the device reports and
// the lookup compares. Other countries' numbers keep every digit. countryCodeOnly is set for
// "+55" with nothing after it.
QString national(QStringView text, bool *countryCodeOnly = nullptr);

} // namespace PhoneDigits
