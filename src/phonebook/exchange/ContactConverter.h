#pragma once

#include "phonebook/PhoneRecord.h"
#include "phonebook/StorableText.h"
#include "phonebook/exchange/RawContact.h"

#include <QString>
#include <QStringList>

// Fits a contact read from a vCard or CSV file into a phone.dat record: chooses the name,
// keeps up to six phones as digits (a Brazilian one without its country code) and two e-mails, converts the
// text to Windows-1252 ("?" for what it cannot hold) and cuts each field at its width. A number longer than a
// phone field refuses the contact instead of being cut.
class ContactConverter
{
public:
    struct Result {
        PhoneRecord record;
        QString refusal; // why the contact cannot be imported; empty when it can
        QStringList notes; // what was left out
        bool codePageChanged = false; // some character became "?"
        int replacedCharacters = 0; // how many became "?"
        // The fields that lost characters, with the characters, as the file wrote them.
        QList<StorableText::Unstorable> unstorable;
        bool cut = false; // some field was longer than its width
    };

    static Result convert(const RawContact &raw);

    // Text with every character Windows-1252 has no byte for replaced by "?" (a character
    // outside the BMP by a single one); changed tells whether anything was replaced.
    static QString toCodePage(const QString &text, bool *changed);
    // The key that tells two contacts apart when importing: the name (case and repeated
    // blanks ignored) and the digits of the first phone.
    static QString duplicateKey(const QString &nome, const QString &phone1);
};
