#pragma once

#include "phonebook/exchange/RawContact.h"

#include <QString>

class QIODevice;

// Reads the contacts of a vCard file, versions 2.1, 3.0 and 4.0: folded lines, quoted-printable
// values with soft line breaks, CHARSET parameters (UTF-8 or Windows-1252 assumed when absent,
// whichever the bytes are), escaped commas and semicolons, property groups ("item1.TEL"), TYPE
// parameters in every form, any number of cards. A card without END:VCARD ends where the next
// one begins or at the end of the file. Memory stays bounded whatever the input: a logical line
// is kept up to MaxLineBytes, and only the properties a phone-book record uses are kept.
class VCardReader
{
public:
    static constexpr qsizetype MaxLineBytes = 1 << 20;

    // Hands each card to sink as it ends. False when the file holds no card at all or
    // cannot be read (errorString() says why).
    bool read(QIODevice *device, const ContactSink &sink);
    QString errorString() const { return m_error; }

private:
    QString m_error;
};
