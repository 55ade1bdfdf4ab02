#include "phonebook/exchange/VCardReader.h"

#include "common/Cp1252.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/LineReader.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

namespace Msg = ExchangeMessages;

namespace {

using F = PhoneRecord::Field;

bool equalsNoCase(QByteArrayView a, const char *b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

struct Params {
    bool quotedPrintable = false;
    bool base64 = false;
    QByteArray charset;
    bool pref = false;
};

// Calls take(piece) for each comma-separated piece of a parameter value, quotes removed.
template<typename Take> void forEachValue(QByteArrayView value, Take take)
{
    qsizetype i = 0;
    while (i <= value.size()) {
        qsizetype end = value.indexOf(',', i);
        if (end < 0)
            end = value.size();
        QByteArrayView piece = value.sliced(i, end - i).trimmed();
        while (piece.startsWith('"'))
            piece = piece.sliced(1);
        while (piece.endsWith('"'))
            piece.chop(1);
        take(piece);
        i = end + 1;
    }
}

// The parameters after the property name, in the 2.1 form (bare "HOME", "QUOTED-PRINTABLE")
// and the 3.0/4.0 forms ("TYPE=home,voice", "TYPE=\"home,voice\"", "PREF=1").
Params parseParams(QByteArrayView part)
{
    Params p;
    qsizetype i = 0;
    while (i < part.size()) {
        qsizetype end = i;
        bool quoted = false;
        while (end < part.size() && (quoted || part[end] != ';')) {
            if (part[end] == '"')
                quoted = !quoted;
            ++end;
        }
        const QByteArrayView param = part.sliced(i, end - i).trimmed();
        i = end + 1;
        const qsizetype eq = param.indexOf('=');
        const QByteArrayView key = eq < 0 ? QByteArrayView() : param.first(eq).trimmed();
        const QByteArrayView value = (eq < 0 ? param : param.sliced(eq + 1)).trimmed();
        if (eq < 0 || equalsNoCase(key, "TYPE") || equalsNoCase(key, "ENCODING")) {
            forEachValue(value, [&p](QByteArrayView t) {
                if (equalsNoCase(t, "QUOTED-PRINTABLE"))
                    p.quotedPrintable = true;
                else if (equalsNoCase(t, "B") || equalsNoCase(t, "BASE64"))
                    p.base64 = true;
                else if (equalsNoCase(t, "PREF"))
                    p.pref = true;
            });
        } else if (equalsNoCase(key, "CHARSET")) {
            p.charset = value.toByteArray();
            p.charset.replace('"', QByteArray());
        } else if (equalsNoCase(key, "PREF")) {
            p.pref = true;
        }
    }
    return p;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

// "=C3=A9" -> the two bytes; an '=' not followed by two hex digits is kept as it is.
QByteArray decodeQuotedPrintable(QByteArrayView in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        if (c == '=' && i == in.size() - 1)
            break; // a soft line break left at the end
        out.append(c);
    }
    return out;
}

QString decodeText(QByteArrayView bytes, const QByteArray &charset)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    if (!charset.isEmpty()) {
        const QByteArray cs = charset.toLower();
        if (cs == "windows-1252" || cs == "cp1252" || cs == "iso-8859-1" || cs == "latin1"
            || cs == "iso-8859-15")
            return Cp1252::decode(bytes);
        if (cs != "utf-8" && cs != "utf8") {
            QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
            if (decoder.isValid()) {
                QString text = decoder.decode(bytes);
                if (!decoder.hasError())
                    return text;
            }
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

// Undoes the text escapes: \\ \, \; \: and \n or \N for a line break.
QString unescape(QStringView text)
{
    if (!text.contains(u'\\'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar n = text[i + 1];
            if (n == u'n' || n == u'N') {
                out.append(u'\n');
                ++i;
                continue;
            }
            if (n == u'\\' || n == u',' || n == u';' || n == u':') {
                out.append(n);
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// The components of a structured value (N, ADR, ORG), split at the semicolons not escaped.
QStringList components(QStringView text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i;
        } else if (text[i] == u';') {
            parts.append(unescape(text.sliced(start, i - start)).trimmed());
            start = i + 1;
        }
    }
    parts.append(unescape(text.sliced(start)).trimmed());
    return parts;
}

QString joinNonEmpty(const QStringList &parts, qsizetype from, qsizetype to, const QString &sep)
{
    QStringList kept;
    for (qsizetype i = from; i < qMin(to, parts.size()); ++i)
        if (!parts[i].isEmpty())
            kept.append(parts[i]);
    return kept.join(sep);
}

enum class Prop { Other, Begin, End, Fn, N, Org, Adr, Tel, Email, Url, Note, Kind, ShowAs, Cnpj, Ie, Divers };

Prop propOf(QByteArrayView name)
{
    struct Entry {
        QByteArrayView name;
        Prop prop;
    };
    static constexpr Entry table[] = {{"BEGIN", Prop::Begin}, {"END", Prop::End}, {"FN", Prop::Fn},
        {"N", Prop::N}, {"ORG", Prop::Org}, {"ADR", Prop::Adr}, {"TEL", Prop::Tel}, {"EMAIL", Prop::Email},
        {"URL", Prop::Url}, {"NOTE", Prop::Note}, {"KIND", Prop::Kind}, {"X-ABSHOWAS", Prop::ShowAs},
        {"X-CNPJ", Prop::Cnpj}, {"X-CPF", Prop::Cnpj}, {"X-IE", Prop::Ie}, {"X-DIVERSOS", Prop::Divers}};
    for (const Entry &e : table)
        if (e.name.size() == name.size() && name.compare(e.name, Qt::CaseInsensitive) == 0)
            return e.prop;
    return Prop::Other;
}

// A card of a million properties keeps no more than these: far more than a record holds, so
// what is left out is still counted and reported.
constexpr qsizetype KeptPerCard = 64;
constexpr qsizetype MaxNotesChars = 64 * 1024;

// The card being read.
struct Card {
    int number = 0;
    int line = 0;
    QString fn, person, org;
    bool company = false;
    QStringList adr; // the first or preferred ADR, by components
    bool adrPref = false;
    bool hasAdr = false;
    QStringList phones, emails, notes;
    QStringList remarks; // the reader's own, for the summary
    int prefEmails = 0; // preferred e-mails go first
    int morePhones = 0, moreEmails = 0; // beyond what is kept
    qsizetype notesSize = 0;
    QString url, cnpj, ie, divers;
    bool hasDivers = false;
};

class Parser
{
public:
    explicit Parser(const ContactSink &sink)
        : m_sink(sink)
    {
    }

    bool sawCard() const { return m_cards > 0; }
    bool stopped() const { return m_stopped; }

    void line(QByteArrayView logical, int lineNumber)
    {
        qsizetype colon = -1;
        bool quoted = false;
        for (qsizetype i = 0; i < logical.size(); ++i) {
            const char c = logical[i];
            if (c == '"')
                quoted = !quoted;
            else if (c == ':' && !quoted) {
                colon = i;
                break;
            }
        }
        if (colon < 0)
            return;
        const QByteArrayView head = logical.first(colon);
        const QByteArrayView rawValue = logical.sliced(colon + 1);
        qsizetype semi = head.indexOf(';');
        QByteArrayView name = (semi < 0 ? head : head.first(semi)).trimmed();
        const qsizetype dot = name.lastIndexOf('.');
        if (dot >= 0)
            name = name.sliced(dot + 1);
        const Prop prop = propOf(name);
        if (prop == Prop::Other)
            return;
        if (prop == Prop::Begin) {
            if (equalsNoCase(rawValue.trimmed(), "VCARD")) {
                if (m_inCard) {
                    m_card.remarks.append(Msg::MissingEnd);
                    emitCard();
                }
                m_card = Card();
                m_card.number = ++m_cards;
                m_card.line = lineNumber;
                m_inCard = true;
            }
            return;
        }
        if (prop == Prop::End) {
            if (m_inCard && equalsNoCase(rawValue.trimmed(), "VCARD"))
                emitCard();
            return;
        }
        if (!m_inCard)
            return;
        const Params params = parseParams(semi < 0 ? QByteArrayView() : head.sliced(semi + 1));
        QString value;
        if (params.quotedPrintable)
            value = decodeText(decodeQuotedPrintable(rawValue), params.charset);
        else if (params.base64)
            value = decodeText(QByteArray::fromBase64(rawValue.toByteArray()), params.charset);
        else
            value = decodeText(rawValue, params.charset);
        take(prop, params, value);
    }

    void finish()
    {
        if (m_inCard) {
            m_card.remarks.append(Msg::MissingEnd);
            emitCard();
        }
    }

private:
    void take(Prop prop, const Params &params, const QString &value)
    {
        Card &c = m_card;
        switch (prop) {
        case Prop::Fn:
            if (c.fn.isEmpty())
                c.fn = unescape(value).trimmed();
            break;
        case Prop::N:
            if (c.person.isEmpty()) {
                // family; given; additional; prefixes; suffixes -> "prefix given additional family suffix"
                const QStringList n = components(value);
                QStringList ordered;
                for (int i : {3, 1, 2, 0, 4})
                    if (i < n.size())
                        ordered.append(n[i]);
                c.person = joinNonEmpty(ordered, 0, ordered.size(), QStringLiteral(" "));
            }
            break;
        case Prop::Org:
            if (c.org.isEmpty()) {
                const QStringList parts = components(value);
                c.org = parts.isEmpty() ? QString() : parts.first();
            }
            break;
        case Prop::Adr:
            if (!c.hasAdr || (params.pref && !c.adrPref)) {
                c.adr = components(value);
                c.hasAdr = true;
                c.adrPref = params.pref;
            }
            break;
        case Prop::Tel:
            if (c.phones.size() < KeptPerCard)
                c.phones.append(unescape(value));
            else
                ++c.morePhones;
            break;
        case Prop::Email: {
            const QString email = unescape(value).trimmed();
            if (email.isEmpty())
                break;
            if (c.emails.size() >= KeptPerCard)
                ++c.moreEmails;
            else if (params.pref)
                c.emails.insert(c.prefEmails++, email);
            else
                c.emails.append(email);
            break;
        }
        case Prop::Url:
            if (c.url.isEmpty())
                c.url = unescape(value).trimmed();
            break;
        case Prop::Note:
            if (c.notesSize < MaxNotesChars) {
                c.notes.append(unescape(value));
                c.notesSize += c.notes.last().size();
            }
            break;
        case Prop::Kind:
            c.company = c.company || value.trimmed().compare(QLatin1String("org"), Qt::CaseInsensitive) == 0;
            break;
        case Prop::ShowAs:
            c.company
                = c.company || value.trimmed().compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
            break;
        case Prop::Cnpj:
            if (c.cnpj.isEmpty())
                c.cnpj = unescape(value).trimmed();
            break;
        case Prop::Ie:
            if (c.ie.isEmpty())
                c.ie = unescape(value).trimmed();
            break;
        case Prop::Divers:
            if (!c.hasDivers) {
                c.divers = unescape(value).trimmed();
                c.hasDivers = true;
            }
            break;
        default:
            break;
        }
    }

    void emitCard()
    {
        m_inCard = false;
        if (m_stopped)
            return;
        Card &c = m_card;
        RawContact raw;
        raw.card = c.number;
        raw.line = c.line;
        raw.display = c.fn;
        raw.person = c.person;
        raw.organization = c.org;
        raw.company = c.company;
        // ADR: post office box; extended address; street; locality; region; postal code; country
        const auto adr = [&c](int i) { return i < c.adr.size() ? c.adr[i] : QString(); };
        raw.fields[F::Endereco] = adr(2).isEmpty() ? adr(0) : adr(2);
        raw.fields[F::Bairro] = adr(1);
        raw.fields[F::Cidade] = adr(3);
        raw.fields[F::Uf] = adr(4);
        raw.fields[F::Cepe] = adr(5);
        raw.fields[F::Cnpj] = c.cnpj;
        raw.fields[F::Iest] = c.ie;
        raw.fields[F::Divers] = c.divers;
        raw.fields[F::Homepage] = c.url;
        raw.fields[F::Obs] = c.notes.join(QLatin1String("\n"));
        raw.phones = std::move(c.phones);
        raw.emails = std::move(c.emails);
        raw.notes = std::move(c.remarks);
        raw.morePhones = c.morePhones;
        raw.moreEmails = c.moreEmails;
        if (!m_sink(std::move(raw)))
            m_stopped = true;
    }

    const ContactSink &m_sink;
    Card m_card;
    bool m_inCard = false;
    bool m_stopped = false;
    int m_cards = 0;
};

// Whether the property's parameters (before the first ':') name quoted-printable, whose
// soft line breaks ('=' at the end) continue the value on the next line without a blank.
bool isQuotedPrintableLine(QByteArrayView line)
{
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView head = colon < 0 ? line : line.first(colon);
    constexpr QByteArrayView qp("QUOTED-PRINTABLE");
    for (qsizetype i = 0; i + qp.size() <= head.size(); ++i)
        if ((head[i] | 0x20) == 'q' && equalsNoCase(head.sliced(i, qp.size()), "QUOTED-PRINTABLE"))
            return true;
    return false;
}

} // namespace

bool VCardReader::read(QIODevice *device, const ContactSink &sink)
{
    m_error.clear();
    LineReader lines(device, MaxLineBytes);
    Parser parser(sink);
    QByteArray logical;
    int logicalLine = 0;
    bool have = false;
    bool softBreak = false;
    bool quotedPrintable = false;
    QByteArrayView line;
    bool tooLong = false;
    const auto flush = [&] {
        if (have)
            parser.line(logical, logicalLine);
        have = false;
    };
    const auto append = [&](QByteArrayView more) {
        const qsizetype room = MaxLineBytes - logical.size();
        if (room > 0)
            logical.append(more.first(qMin(room, more.size())));
    };
    while (!parser.stopped() && lines.next(&line, &tooLong)) {
        if (have && softBreak) {
            logical.chop(1); // the '=' of the soft line break
            append(line);
        } else if (have && !line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            append(line.sliced(1));
        } else {
            flush();
            if (line.trimmed().isEmpty())
                continue;
            logical.resize(0); // keeps its capacity: no allocation per line
            logical.append(line);
            logicalLine = lines.lineNumber();
            have = true;
            quotedPrintable = isQuotedPrintableLine(logical);
        }
        softBreak = quotedPrintable && logical.endsWith('=');
    }
    flush();
    parser.finish();
    if (lines.failed()) {
        m_error = Msg::ReadFailed.arg(device->errorString());
        return false;
    }
    if (!parser.sawCard()) {
        m_error = Msg::NotVCard;
        return false;
    }
    return true;
}
