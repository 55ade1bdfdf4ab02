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
