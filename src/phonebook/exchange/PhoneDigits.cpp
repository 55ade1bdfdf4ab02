#include "phonebook/exchange/PhoneDigits.h"

QString PhoneDigits::normalize(QStringView text)
{
    QStringView number = text.trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        number = number.mid(4);
        const qsizetype params = number.indexOf(u';');
        if (params >= 0)
            number = number.left(params);
    }
    QString digits;
    digits.reserve(number.size());
    for (QChar c : number)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

QString PhoneDigits::national(QStringView text, bool *countryCodeOnly)
{
    if (countryCodeOnly)
        *countryCodeOnly = false;
    QString digits = normalize(text);
    if (!digits.startsWith(QLatin1String("55")))
        return digits;
    QStringView written = text.trimmed();
    if (written.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        written = written.mid(4).trimmed();
    const bool plus = written.startsWith(u'+');
    const qsizetype rest = digits.size() - 2;
    if (plus && rest == 0) {
        if (countryCodeOnly)
            *countryCodeOnly = true;
        return digits;
    }
    // An area code (11 to 99) and a subscriber's number of 8 or 9 digits. Without the "+",
    // only the whole length tells it from a national number: none has 12 or 13 digits
    // without a leading 0.
    if ((rest == 10 || rest == 11) && digits[2] != u'0' && digits[3] != u'0')
        return digits.mid(2);
    return digits;
}
