#pragma once

#include "phonebook/PhoneRecord.h"

#include <QList>
#include <QString>
#include <QStringView>

// What a contact's fields can hold. Every store keeps them as Windows-1252 (phone.dat, and the
// server in the same layout), where any other character would be written as "?". The editor
// checks a contact with this before it saves, so nothing typed is changed unasked.
namespace StorableText {

struct Unstorable {
    PhoneRecord::Field field = PhoneRecord::Nome;
    // Each character the field cannot keep, once, in the order typed; an invisible one or an
    // accent typed on its own is written so it can be seen ("U+200B", "◌́").
    QStringList characters;
};

// True when the whole code point survives a save and a read.
bool isStorable(char32_t c);
// Where the first character the store cannot keep starts in text; -1 when there is none.
qsizetype firstUnstorable(QStringView text);
// The fields that hold characters the store cannot keep, in field order; empty when none.
QList<Unstorable> check(const PhoneRecord &record);

} // namespace StorableText
