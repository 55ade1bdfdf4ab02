/*
 * Builds one vCard from a record's fields. Each value is escaped, property() joins it to its name
 * and parameters as UTF-8, and appendFolded() breaks the result into CR LF lines. card() writes
 * BEGIN, VERSION, FN and N (with a company marker and ORG when Contato is filled), then ADR, TEL,
 * EMAIL and the other filled fields, and END. The version only changes the company marker
 * (KIND:org or X-ABShowAs) and the TEL and EMAIL parameters.
 */
#include "phonebook/exchange/VCardWriter.h"

namespace {

using F = PhoneRecord::Field;

// Text value escapes: backslash, comma, semicolon, line break.
QString escaped(const QString &text)
{
    // CR LF, a lone CR and a lone LF all become the two characters \n. ':' is not escaped.
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out.append(u'\\');
            out.append(c);
        } else if (c == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out.append(QLatin1String("\\n"));
        } else if (c == u'\n') {
            out.append(QLatin1String("\\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

// A content line folded so that no line passes 75 bytes, never inside a UTF-8 sequence.
void appendFolded(QByteArray &out, const QByteArray &line)
{
    // The first line holds 75 bytes and each continuation holds 74 after its leading space. For
    // example, 200 ASCII bytes are written as 75, 74 and 51.
    constexpr qsizetype Limit = 75;
    qsizetype pos = 0;
    qsizetype room = Limit;
    while (line.size() - pos > room) {
        qsizetype cut = pos + room;
        // The cut steps back over UTF-8 continuation bytes (10xxxxxx), so a multi-byte character
        // starts the next line intact.
        while (cut > pos && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out.append(line.constData() + pos, cut - pos);
        out.append("\r\n ");
        pos = cut;
        room = Limit - 1;
    }
    out.append(line.constData() + pos, line.size() - pos);
    out.append("\r\n");
}

void property(QByteArray &out, const char *nameAndParams, const QString &value)
{
    appendFolded(out, QByteArray(nameAndParams) + ':' + value.toUtf8());
}

} // namespace

bool VCardWriter::isBlank(const PhoneRecord &record)
{
    for (const QString &f : record.fields)
        if (!f.isEmpty())
            return false;
    return true;
}

QByteArray VCardWriter::card(const PhoneRecord &r, Version version)
{
    const bool v4 = version == Version::V4;
    QByteArray out;
    out.reserve(512);
    out.append("BEGIN:VCARD\r\n");
    out.append(v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n");
    property(out, "FN", escaped(r[F::Nome]));
    // Only the family component of N is filled. The other four components stay empty.
    if (r[F::Contato].isEmpty()) {
        property(out, "N", escaped(r[F::Nome]) + QStringLiteral(";;;;"));
    } else {
        out.append(v4 ? "KIND:org\r\n" : "X-ABShowAs:COMPANY\r\n");
        property(out, "N", escaped(r[F::Contato]) + QStringLiteral(";;;;"));
        property(out, "ORG", escaped(r[F::Nome]));
    }
    // ADR is written only if one of the five address fields is filled. The post office box and the
    // country stay empty, and the other slots match what VCardContacts reads back.
    if (!(r[F::Endereco].isEmpty() && r[F::Bairro].isEmpty() && r[F::Cidade].isEmpty() && r[F::Uf].isEmpty()
            && r[F::Cepe].isEmpty())) {
        // post office box; extended address; street; locality; region; postal code; country
        property(out, "ADR",
            QStringLiteral(";%1;%2;%3;%4;%5;")
                .arg(escaped(r[F::Bairro]), escaped(r[F::Endereco]), escaped(r[F::Cidade]), escaped(r[F::Uf]),
                    escaped(r[F::Cepe])));
    }
    // The six phones are fields LFone1 to LFone1 + 5. Empty ones are skipped, so a gap closes up
    // when the card is read back.
    for (int k = 0; k < 6; ++k) {
        const QString &phone = r.fields[F::LFone1 + k];
        if (!phone.isEmpty())
            property(out, v4 ? "TEL;VALUE=text" : "TEL", escaped(phone));
    }
    for (int k = 0; k < 2; ++k) {
        const QString &mail = r.fields[F::Mail1 + k];
        if (!mail.isEmpty())
            property(out, v4 ? "EMAIL" : "EMAIL;TYPE=INTERNET", escaped(mail));
    }
    if (!r[F::Homepage].isEmpty())
        property(out, "URL", escaped(r[F::Homepage]));
    if (!r[F::Obs].isEmpty())
        property(out, "NOTE", escaped(r[F::Obs]));
    if (!r[F::Cnpj].isEmpty())
        property(out, "X-CNPJ", escaped(r[F::Cnpj]));
    if (!r[F::Iest].isEmpty())
        property(out, "X-IE", escaped(r[F::Iest]));
    if (!r[F::Divers].isEmpty())
        property(out, "X-DIVERSOS", escaped(r[F::Divers]));
    out.append("END:VCARD\r\n");
    return out;
}
