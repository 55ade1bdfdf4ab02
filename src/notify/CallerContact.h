#pragma once

#include "phonebook/PhoneRecord.h"

#include <QString>

class PhoneBook;

// The phone-book contact of a number, as the call monitor's lookup finds it.
struct CallerContact {
    int record = 0; // its phone.dat record, 0 when the number is not in the phone book
    PhoneRecord fields;
    // Found by the last 8 digits alone under "Comparar DDD": the card marks the name with "?".
    bool uncertain = false;

    bool known() const { return record > 0; }

    // Looks the number up without disturbing the lookup state the editor reads.
    static CallerContact find(PhoneBook &book, const QString &number);
};
