#pragma once

#include <QString>

#include <functional>

// Turns a phone number into the phone-book contact name, or "-" when the number is not in
// the phone book. The call monitor, the call-log reader and the call report share it.
using NameLookup = std::function<QString(const QString &number)>;
