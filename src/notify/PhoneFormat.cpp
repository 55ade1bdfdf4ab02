#include "notify/PhoneFormat.h"

QString formatPhoneNumber(const QString &number)
{
    const QString n = number.trimmed();
    for (QChar c : n) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            return number;
    }
    // The subscriber's number: four digits after the dash, the rest (4 or 5) before it.
    const auto local
        = [](QStringView digits) { return digits.chopped(4).toString() + u'-' + digits.right(4).toString(); };
    switch (n.size()) {
    case 8:
    case 9:
        return local(n);
    case 10:
    case 11:
        return QStringLiteral("(%1) %2").arg(n.left(2), local(QStringView(n).mid(2)));
    default:
        return number;
    }
}
