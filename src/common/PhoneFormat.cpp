/*
 * Sorts a digits-only number into the kinds of PhoneNumberParts by its length and leading digits,
 * then formats it or builds a chat address from those parts. splitPhoneNumber() is the one parser;
 * formatPhoneNumber() and whatsAppUrl() switch on the kind it returns, and any number it cannot
 * place comes back as Kind::Unknown.
 */
#include "common/PhoneFormat.h"

namespace {

using Kind = PhoneNumberParts::Kind;

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    // An empty view does not count as digits, so blank input stays Unknown.
    return !s.isEmpty();
}

// Area codes run from 11 to 99 and none ends in 0.
bool isAreaCode(QStringView two)
{
    return two.size() == 2 && two[0] != u'0' && two[1] != u'0';
}

// 8 digits for a landline (never beginning with 0 or 1), 9 beginning with 9 for a mobile.
bool isSubscriber(QStringView s)
{
    return (s.size() == 8 && s[0] >= u'2') || (s.size() == 9 && s[0] == u'9');
}

bool isNonGeographic(QStringView s)
{
    return s.size() >= 10 && s.size() <= 11 && s[0] == u'0' && s.sliced(2, 2) == QLatin1String("00")
        && (s[1] == u'3' || s[1] == u'5' || s[1] == u'8' || s[1] == u'9');
}

PhoneNumberParts withAreaCode(QStringView trunk, QStringView carrier, QStringView rest)
{
    PhoneNumberParts p;
    p.kind = Kind::WithAreaCode;
    p.trunkPrefix = trunk.toString();
    p.carrier = carrier.toString();
    p.areaCode = rest.first(2).toString();
    p.subscriber = rest.sliced(2).toString();
    return p;
}

QString dashed(const QString &subscriber)
{
    // Splits off the last four digits: 987654321 becomes 98765-4321.
    return subscriber.chopped(4) + u'-' + subscriber.right(4);
}

} // namespace

PhoneNumberParts splitPhoneNumber(QStringView number)
{
    const QStringView n = number.trimmed();
    PhoneNumberParts p;
    if (!allDigits(n))
        return p;
    if (n.size() >= 3 && n.size() <= 5 && n[0] == u'1') {
        p.kind = Kind::Short;
        p.subscriber = n.toString();
        return p;
    }
    if (isSubscriber(n)) {
        p.kind = Kind::Local;
        p.subscriber = n.toString();
        return p;
    }
    // Tried before the leading-0 branch: 08001234567 has "00" after its first two digits and
    // becomes trunk 0800 with subscriber 1234567.
    if (isNonGeographic(n)) {
        p.kind = Kind::NonGeographic;
        p.trunkPrefix = n.first(4).toString();
        p.subscriber = n.sliced(4).toString();
        return p;
    }
    if (n[0] != u'0') {
        if (isAreaCode(n.first(2)) && isSubscriber(n.sliced(2)))
            return withAreaCode({}, {}, n);
        return p;
    }
    // 0 + area code + number (11 or 12 digits), or 0 + carrier code + area code + number (13
    // or 14): the length tells them apart.
    const QStringView afterZero = n.sliced(1);
    // Example: 011987654321 leaves 11987654321 after the 0, which gives area code 11 and
    // subscriber 987654321; the longer carrier form fails here because its subscriber part is too
    // long.
    if (afterZero.size() >= 10 && isAreaCode(afterZero.first(2)) && isSubscriber(afterZero.sliced(2)))
        return withAreaCode(n.first(1), {}, afterZero);
    // Example: 0211133334444 gives carrier 21, area code 11 and subscriber 33334444, formatted as
    // "0 21 (11) 3333-4444".
    if (afterZero.size() >= 12 && isAreaCode(afterZero.sliced(2, 2)) && isSubscriber(afterZero.sliced(4)))
        return withAreaCode(n.first(1), afterZero.first(2), afterZero.sliced(2));
    return p;
}

QString formatPhoneNumber(const QString &number)
{
    const PhoneNumberParts p = splitPhoneNumber(number);
    switch (p.kind) {
    case Kind::Local:
        return dashed(p.subscriber);
    case Kind::WithAreaCode: {
        QString out;
        if (!p.trunkPrefix.isEmpty())
            out += p.trunkPrefix + u' ';
        if (!p.carrier.isEmpty())
            out += p.carrier + u' ';
        return out + u'(' + p.areaCode + QStringLiteral(") ") + dashed(p.subscriber);
    }
    case Kind::NonGeographic:
        // "0800 123 4567"; the older six-digit form "0800 123 456".
        return p.trunkPrefix + u' ' + p.subscriber.first(3) + u' ' + p.subscriber.sliced(3);
    case Kind::Short:
        return p.subscriber;
    case Kind::Unknown:
        break;
    }
    // Unknown returns the input untouched, blanks included, rather than the trimmed digits.
    return number;
}

QUrl whatsAppUrl(const QString &number)
{
    const PhoneNumberParts p = splitPhoneNumber(number);
    if (p.kind != Kind::WithAreaCode || !p.mobile())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QStringLiteral("wa.me"));
    // Only the area code and subscriber follow 55, so a trunk 0 or carrier code in the dialled
    // number is dropped: 02111987654321 yields the path /5511987654321.
    url.setPath(QStringLiteral("/55") + p.areaCode + p.subscriber);
    return url;
}
