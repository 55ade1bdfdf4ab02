#include "phonebook/exchange/ContactConverter.h"

#include "common/FixedField.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/PhoneDigits.h"

#include <algorithm>

namespace Msg = ExchangeMessages;

namespace {

constexpr int MaxPhones = 6;
constexpr int MaxEmails = 2;

bool representable(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    // The code points Windows-1252 puts at 0x80..0x9F, and the five undefined bytes kept as
    // the control characters of the same value.
    static constexpr char16_t high[] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C,
        0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (char16_t h : high)
        if (h == c)
            return true;
    return false;
}

// A one-line field holds no line breaks: each run of them becomes ", ".
QString oneLine(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QStringList parts;
    for (const QString &part : text.split(u'\n')) {
        const QString p = QString(part).remove(u'\r').trimmed();
        if (!p.isEmpty())
            parts.append(p);
    }
    return parts.join(QLatin1String(", "));
}

// The notes keep their line breaks as CR LF, the way the editor stores them.
QString crlfLines(const QString &text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return t;
}

// Control characters other than tab and line breaks are junk in a contact (a NUL would also
// end the text for other programs reading an export): each becomes a blank.
bool isJunkControl(QChar c)
{
    return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

QString withoutControls(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isJunkControl))
        return text;
    QString out = text;
    for (QChar &c : out)
        if (isJunkControl(c))
            c = u' ';
    return out;
}

// How many code points of text the phone book cannot keep.
int unstorableCount(QStringView text)
{
    if (StorableText::firstUnstorable(text) < 0)
        return 0;
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        n += StorableText::isStorable(c) ? 0 : 1;
    }
    return n;
}

// A name of nothing but characters the phone book cannot keep would be stored as "???", a
// contact nobody can find or tell apart.
bool nothingStorable(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.isSpace() || c.isSurrogate() || !StorableText::isStorable(c.unicode()); });
}

// Spaces trimmed, without a copy when there are none at the ends.
QString trimmedOfSpaces(const QString &text)
{
    if (text.isEmpty() || (text.front() != u' ' && text.back() != u' '))
        return text;
    return trimSpaces(text);
}

} // namespace

QString RawContact::where() const
{
    return card > 0 ? Msg::WhereCard.arg(card).arg(line) : Msg::WhereLine.arg(line);
}

QString ContactConverter::toCodePage(const QString &text, bool *changed)
{
    bool all = true;
    for (QChar c : text) {
        if (!representable(c.unicode())) {
            all = false;
            break;
        }
    }
    if (all)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(u'?');
            ++i;
        } else if (representable(c.unicode())) {
            out.append(c);
        } else {
            out.append(u'?');
        }
    }
    if (changed)
        *changed = true;
    return out;
}

QString ContactConverter::duplicateKey(const QString &nome, const QString &phone1)
{
    return nome.simplified().toCaseFolded() + u'\x1f' + PhoneDigits::normalize(phone1);
}

ContactConverter::Result ContactConverter::convert(const RawContact &raw)
{
    using F = PhoneRecord::Field;
    Result result;
    result.notes = raw.notes;
    if (!raw.refusal.isEmpty()) {
        result.refusal = raw.refusal;
        return result;
    }

    std::array<QString, PhoneRecord::FieldCount> text;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        text[f] = withoutControls(raw.fields[f]).trimmed();

    // The name: a company card is named after the company and its person is the contact;
    // a person is named by the display name, else the parts of the name, and a company it
    // belongs to goes to Diversos.
    const QString display = withoutControls(raw.display).trimmed();
    const QString person = withoutControls(raw.person).trimmed();
    const QString organization = withoutControls(raw.organization).trimmed();
    const bool company = raw.company || (!display.isEmpty() && display == organization)
        || (display.isEmpty() && person.isEmpty() && !organization.isEmpty());
    QString nome;
    if (company) {
        nome = organization.isEmpty() ? display : organization;
        // The person of a card that says it is a company is its contact even when named like
        // the company; otherwise such an N only repeats the company's name.
        if (text[F::Contato].isEmpty() && (person != nome || raw.company))
            text[F::Contato] = person;
    } else {
        nome = display.isEmpty() ? person : display;
        if (text[F::Divers].isEmpty() && organization != nome)
            text[F::Divers] = organization;
    }
    QStringList emails;
    for (const QString &e : raw.emails)
        if (const QString email = withoutControls(e).trimmed(); !email.isEmpty())
            emails.append(email);
    if (nome.isEmpty() && !emails.isEmpty())
        nome = emails.first();
    if (nome.isEmpty()) {
        result.refusal = Msg::NoName;
        return result;
    }
    if (nothingStorable(nome)) {
        PhoneRecord named;
        named.fields[F::Nome] = nome;
        const QList<StorableText::Unstorable> lost = StorableText::check(named);
        result.refusal = Msg::NameUnstorable.arg(nome.left(PhoneRecord::Widths[F::Nome]),
            lost.isEmpty() ? QString() : lost.first().characters.join(u' '));
        return result;
    }
    text[F::Nome] = nome;

    for (int k = 0; k < qMin<qsizetype>(MaxEmails, emails.size()); ++k)
        text[F::Mail1 + k] = emails[k];
    if (emails.size() + raw.moreEmails > MaxEmails)
        result.notes.append(Msg::ExtraEmails.arg(emails.size() + raw.moreEmails - MaxEmails));

    QStringList phones;
    for (const QString &written : raw.phones) {
        bool countryCodeOnly = false;
        const QString digits = PhoneDigits::national(written, &countryCodeOnly);
        if (countryCodeOnly) {
            result.refusal = Msg::CountryCodeOnly.arg(written.trimmed());
            return result;
        }
        if (digits.isEmpty())
            continue;
        if (digits.size() > PhoneRecord::Widths[F::LFone1]) {
            result.refusal = Msg::PhoneTooLong.arg(written.trimmed())
                                 .arg(digits.size())
                                 .arg(PhoneRecord::Widths[F::LFone1]);
            return result;
        }
        phones.append(digits);
    }
    for (int k = 0; k < qMin<qsizetype>(MaxPhones, phones.size()); ++k)
        text[F::LFone1 + k] = phones[k];
    if (phones.size() + raw.morePhones > MaxPhones)
        result.notes.append(Msg::ExtraPhones.arg(phones.size() + raw.morePhones - MaxPhones));

    PhoneRecord asWritten;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        if (text[f].isEmpty())
            continue;
        QString t = f == F::Obs ? crlfLines(text[f]) : oneLine(text[f]);
        if (const int lost = unstorableCount(t); lost > 0) {
            result.replacedCharacters += lost;
            asWritten.fields[f] = t;
        }
        t = toCodePage(t, &result.codePageChanged);
        t = trimmedOfSpaces(t);
        if (t.size() > PhoneRecord::Widths[f]) {
            result.cut = true;
            t = trimSpaces(t.left(PhoneRecord::Widths[f]));
        }
        result.record.fields[f] = t;
    }
    if (result.replacedCharacters > 0)
        result.unstorable = StorableText::check(asWritten);
    return result;
}
