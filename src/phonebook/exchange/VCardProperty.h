#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// One property line of a vCard, after its folded lines were joined: the name (its group
// left out), the parameters in every version's form, and the value decoded to text.
namespace VCardProperty {

enum class Prop { Other, Begin, End, Fn, N, Org, Adr, Tel, Email, Url, Note, Kind, ShowAs, Cnpj, Ie, Divers };

struct Params {
    bool quotedPrintable = false;
    bool base64 = false;
    QByteArray charset;
    bool pref = false;
};

// A logical line split at its first ':' outside quotes; views into that line.
struct Line {
    Prop prop = Prop::Other;
    QByteArrayView params; // after the name's ';', empty when none
    QByteArrayView rawValue;
};

// False for a line without ':' and for a property no phone-book record uses.
bool split(QByteArrayView logical, Line &out);
// The parameters after the property name, in the 2.1 form (bare "HOME", "QUOTED-PRINTABLE")
// and the 3.0/4.0 forms ("TYPE=home,voice", "TYPE=\"home,voice\"", "PREF=1").
Params parseParams(QByteArrayView part);
// The value as text: quoted-printable or base64 undone, then decoded by CHARSET (UTF-8 or
// Windows-1252 assumed when absent, whichever the bytes are). Escapes are left in.
QString decodeValue(const Params &params, QByteArrayView rawValue);
// Undoes the text escapes: \\ \, \; \: and \n or \N for a line break.
QString unescape(QStringView text);
// The components of a structured value (N, ADR, ORG), split at the semicolons not escaped.
QStringList components(QStringView text);
bool equalsNoCase(QByteArrayView a, const char *b);

} // namespace VCardProperty
