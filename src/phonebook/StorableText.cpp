#include "phonebook/StorableText.h"

#include "common/Cp1252.h"

namespace {

// The code point at i, and how many code units it takes; a lone surrogate is its own value.
char32_t codePointAt(QStringView text, qsizetype i, qsizetype *units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

QString shown(char32_t c)
{
    const QString text = QString::fromUcs4(&c, 1);
    // An accent alone would sit on the character before it in the message.
    if (QChar::isMark(c))
        return QStringLiteral("\u25CC") + text;
    if (!QChar::isPrint(c) || QChar::isSpace(c))
        return QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    return text;
}

} // namespace

namespace StorableText {

bool isStorable(char32_t c)
{
    // Lone surrogates and code points above the first plane have no byte at all.
    if (QChar::requiresSurrogates(c) || QChar::isSurrogate(c))
        return false;
    const QChar one {char16_t(c)};
    return Cp1252::decode(Cp1252::encode(QStringView(&one, 1))) == QStringView(&one, 1);
}

qsizetype firstUnstorable(QStringView text)
{
    qsizetype units = 1;
    for (qsizetype i = 0; i < text.size(); i += units)
        if (!isStorable(codePointAt(text, i, &units)))
            return i;
    return -1;
}

QList<Unstorable> check(const PhoneRecord &record)
{
    QList<Unstorable> found;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        const QString &text = record.fields[f];
        if (firstUnstorable(text) < 0)
            continue;
        Unstorable entry;
        entry.field = PhoneRecord::Field(f);
        qsizetype units = 1;
        for (qsizetype i = 0; i < text.size(); i += units) {
            const char32_t c = codePointAt(text, i, &units);
            if (isStorable(c))
                continue;
            const QString name = shown(c);
            if (!entry.characters.contains(name))
                entry.characters.append(name);
        }
        found.append(entry);
    }
    return found;
}

} // namespace StorableText
