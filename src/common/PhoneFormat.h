#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

// A Brazilian number split into the parts people read: what is dialled before the area code
// (the long-distance 0 and the carrier code), the area code (DDD) and the subscriber's number.
struct PhoneNumberParts {
    enum class Kind {
        Unknown, // not a shape of the numbering plan: shown as sent
        Local, // 8 or 9 digits, no area code: "3333-4444", "98765-4321"
        WithAreaCode, // "(11) 3333-4444", "(11) 98765-4321", also after 0 and a carrier code
        NonGeographic, // 0300, 0500, 0800, 0900: "0800 123 4567"
        Short, // service numbers of 3 to 5 digits: "190", "10315"
    };
    Kind kind = Kind::Unknown;
    QString trunkPrefix; // "0" when dialled with the long-distance prefix
    QString carrier; // the two-digit carrier code after that 0, if any
    QString areaCode; // two digits
    QString subscriber; // 8 digits (landline) or 9 (mobile); the rest for the other kinds

    // A mobile's subscriber number: 9 digits beginning with 9.
    bool mobile() const { return subscriber.size() == 9 && subscriber.front() == u'9'; }
};

// The parts of a number given as digits only (blanks around it allowed); anything else is
// Kind::Unknown.
PhoneNumberParts splitPhoneNumber(QStringView number);

// A number as people write it: "(11) 98765-4321", "(11) 3333-4444", "0800 123 4567",
// "0 21 (11) 3333-4444", "3333-4444". A number of another shape, or with anything but
// digits, is shown as the device sent it. The one formatter of everything the program shows
// or prints; files keep what the device sent.
QString formatPhoneNumber(const QString &number);

// The formatted number when on, the number as sent otherwise: the desk setting's switch.
inline QString displayPhoneNumber(const QString &number, bool formatted)
{
    return formatted ? formatPhoneNumber(number) : number;
}

// A chat address for a mobile number with its area code, https://wa.me/55<DDD><number>;
// an empty QUrl for any other number.
QUrl whatsAppUrl(const QString &number);
