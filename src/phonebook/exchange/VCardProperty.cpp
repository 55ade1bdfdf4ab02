// A vCard property line taken apart: name, parameters, and the value decoded to text.
#include "phonebook/exchange/VCardProperty.h"

#include "common/Cp1252.h"

#include <QStringDecoder>

#include <algorithm>

namespace VCardProperty {

// Case-insensitive comparison with a NUL-terminated literal. A different length never compares
// equal.
bool equalsNoCase(QByteArrayView a, const char *b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

namespace {

// Calls take(piece) for each comma-separated piece of a parameter value, quotes removed.
template<typename Take> void forEachValue(QByteArrayView value, Take take)
{
    qsizetype i = 0;
    // The loop runs up to and including size(), so an empty value or a trailing comma still yields
    // one empty piece. For example, "a," calls take("a") and then take("").
    while (i <= value.size()) {
        qsizetype end = value.indexOf(',', i);
        if (end < 0)
            end = value.size();
        QByteArrayView piece = value.sliced(i, end - i).trimmed();
        // Quotes do not protect commas here. "\"home,voice\"" splits into "\"home" and "voice\"",
        // and the stripping then gives "home" and "voice".
        while (piece.startsWith('"'))
            piece = piece.sliced(1);
        while (piece.endsWith('"'))
            piece.chop(1);
        take(piece);
        i = end + 1;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // c | 0x20 folds ASCII upper case to lower case, so 'C' and 'c' both give 12. Any other
    // character gives -1.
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
        // The '=' needs two characters after it. An '=' with only one character left falls through
        // and is copied as it is.
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // Two hex digits form one byte: "=C3" gives 12 * 16 + 3 = 195.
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
    // Pure ASCII decodes the same under any ASCII-compatible charset, so it skips the decoders
    // entirely.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    if (!charset.isEmpty()) {
        const QByteArray cs = charset.toLower();
        if (cs == "windows-1252" || cs == "cp1252" || cs == "iso-8859-1" || cs == "latin1"
            || cs == "iso-8859-15")
            return Cp1252::decode(bytes);
        // A charset Qt does not know, or one that fails to decode the bytes, falls through to the
        // UTF-8 attempt below.
        if (cs != "utf-8" && cs != "utf8") {
            QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
            if (decoder.isValid()) {
                QString text = decoder.decode(bytes);
                if (!decoder.hasError())
                    return text;
            }
        }
    }
    // With no charset, or with one that failed, the bytes are taken as UTF-8 if they decode
    // without error, and as Windows-1252 otherwise.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Cp1252::decode(bytes);
}

Prop propOf(QByteArrayView name)
{
    struct Entry {
        QByteArrayView name;
        Prop prop;
    };
    // X-CNPJ and X-CPF share Prop::Cnpj. Any name not listed here gives Prop::Other.
    static constexpr Entry table[] = {{"BEGIN", Prop::Begin}, {"END", Prop::End}, {"FN", Prop::Fn},
        {"N", Prop::N}, {"ORG", Prop::Org}, {"ADR", Prop::Adr}, {"TEL", Prop::Tel}, {"EMAIL", Prop::Email},
        {"URL", Prop::Url}, {"NOTE", Prop::Note}, {"KIND", Prop::Kind}, {"X-ABSHOWAS", Prop::ShowAs},
        {"X-CNPJ", Prop::Cnpj}, {"X-CPF", Prop::Cnpj}, {"X-IE", Prop::Ie}, {"X-DIVERSOS", Prop::Divers}};
    // Sizes are compared first, so only names of the same length reach the case-insensitive
    // comparison.
    for (const Entry &e : table)
        if (e.name.size() == name.size() && name.compare(e.name, Qt::CaseInsensitive) == 0)
            return e.prop;
    return Prop::Other;
}

} // namespace

bool split(QByteArrayView logical, Line &out)
{
    qsizetype colon = -1;
    bool quoted = false;
    // A ':' inside double quotes, such as in a quoted parameter value, does not end the property's
    // head.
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
        return false;
    const QByteArrayView head = logical.first(colon);
    qsizetype semi = head.indexOf(';');
    QByteArrayView name = (semi < 0 ? head : head.first(semi)).trimmed();
    // A group prefix is cut at the last '.', so "item1.TEL" gives "TEL".
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name = name.sliced(dot + 1);
    out.prop = propOf(name);
    // Every view points into logical, which must outlive out. out is filled even when the property
    // is Other and false is returned.
    out.params = semi < 0 ? QByteArrayView() : head.sliced(semi + 1);
    out.rawValue = logical.sliced(colon + 1);
    return out.prop != Prop::Other;
}

Params parseParams(QByteArrayView part)
{
    Params p;
    qsizetype i = 0;
    // Parameters are split at each ';' outside double quotes. An empty parameter (";;") yields one
    // empty piece that matches nothing.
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
        // Bare 2.1 parameters and TYPE or ENCODING values go through the same piece check. Types
        // other than QUOTED-PRINTABLE, B, BASE64 and PREF are ignored.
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

QString decodeValue(const Params &params, QByteArrayView rawValue)
{
    // Quoted-printable is checked before base64, so a value marked as both is decoded as
    // quoted-printable.
    if (params.quotedPrintable)
        return decodeText(decodeQuotedPrintable(rawValue), params.charset);
    if (params.base64)
        return decodeText(QByteArray::fromBase64(rawValue.toByteArray()), params.charset);
    return decodeText(rawValue, params.charset);
}

QString unescape(QStringView text)
{
    // Without a backslash the text is copied unchanged.
    if (!text.contains(u'\\'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash before any other character, or at the very end, is kept as it is.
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

QStringList components(QStringView text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash skips the next character, so "\;" does not split. For example, "a\;b;c"
        // gives "a;b" and "c". Empty text gives one empty component.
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

} // namespace VCardProperty
