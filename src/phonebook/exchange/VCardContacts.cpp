// A vCard's properties mapped to a contact's fields, one card at a time.
#include "phonebook/exchange/VCardContacts.h"

#include "phonebook/exchange/ExchangeMessages.h"

namespace Msg = ExchangeMessages;
using namespace VCardProperty;

namespace {

using F = PhoneRecord::Field;

// Joins parts[from, min(to, size)), skipping empty parts so that no separator is doubled. For N
// "Silva;Ana;;Dr.;", the reordered parts "Dr.", "Ana", "", "Silva", "" give "Dr. Ana Silva".
QString joinNonEmpty(const QStringList &parts, qsizetype from, qsizetype to, const QString &sep)
{
    QStringList kept;
    for (qsizetype i = from; i < qMin(to, parts.size()); ++i)
        if (!parts[i].isEmpty())
            kept.append(parts[i]);
    return kept.join(sep);
}

// A card of a million properties keeps no more than these: far more than a record holds, so
// what is left out is still counted and reported.
constexpr qsizetype KeptPerCard = 64;
// Notes stop being taken once notesSize has reached this. The note that crosses the limit is kept
// whole, so the total can exceed it by that one note.
constexpr qsizetype MaxNotesChars = 64 * 1024;

} // namespace

// BEGIN:VCARD while a card is open first hands on the open card with a MissingEnd remark. BEGIN or
// END with any other value is ignored, and properties outside a card are dropped.
void VCardContacts::line(const Line &property, int lineNumber)
{
    const QByteArrayView rawValue = property.rawValue;
    if (property.prop == Prop::Begin) {
        if (equalsNoCase(rawValue.trimmed(), "VCARD")) {
            if (m_inCard) {
                m_card.remarks.append(Msg::MissingEnd);
                emitCard();
            }
            // A fresh Card, so nothing of the previous card carries over. m_cards counts every
            // BEGIN:VCARD, and sawCard() reads that count.
            m_card = Card();
            m_card.number = ++m_cards;
            m_card.line = lineNumber;
            m_inCard = true;
        }
        return;
    }
    if (property.prop == Prop::End) {
        if (m_inCard && equalsNoCase(rawValue.trimmed(), "VCARD"))
            emitCard();
        return;
    }
    if (!m_inCard)
        return;
    // QP, base64 and charset are undone here. Text escapes are left for take() to undo per
    // property, because structured values must be split first.
    const Params params = parseParams(property.params);
    take(property.prop, params, decodeValue(params, rawValue));
}

// A card still open at the end of the file is handed on with a MissingEnd remark, as if END had
// been read.
void VCardContacts::finish()
{
    if (m_inCard) {
        m_card.remarks.append(Msg::MissingEnd);
        emitCard();
    }
}

// For most single fields the first non-empty value wins. DIVERS keeps its first value even when
// that value is empty, because hasDivers marks it taken.
void VCardContacts::take(Prop prop, const Params &params, const QString &value)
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
            // Only the first ORG component, the organisation name, is kept. Unit components are
            // dropped.
            const QStringList parts = components(value);
            c.org = parts.isEmpty() ? QString() : parts.first();
        }
        break;
    case Prop::Adr:
        // A later ADR replaces the kept one only if it has PREF and the kept one does not. For
        // example, ADR, ADR;PREF, ADR;PREF keeps the second.
        if (!c.hasAdr || (params.pref && !c.adrPref)) {
            c.adr = components(value);
            c.hasAdr = true;
            c.adrPref = params.pref;
        }
        break;
    case Prop::Tel:
        // Phones are kept as written, escapes undone but not trimmed. Past KeptPerCard they are
        // only counted.
        if (c.phones.size() < KeptPerCard)
            c.phones.append(unescape(value));
        else
            ++c.morePhones;
        break;
    case Prop::Email: {
        const QString email = unescape(value).trimmed();
        if (email.isEmpty())
            break;
        // Preferred e-mails are inserted after the earlier preferred ones, so e-mails A, B (PREF),
        // C (PREF) end up as B, C, A. The cap counts preferred and other e-mails alike.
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
        // Once set, the company flag stays set. Either KIND:org or X-ABSHOWAS:company can set it.
        c.company = c.company || value.trimmed().compare(QLatin1String("org"), Qt::CaseInsensitive) == 0;
        break;
    case Prop::ShowAs:
        c.company = c.company || value.trimmed().compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
        break;
    case Prop::Cnpj:
        // Both X-CNPJ and X-CPF land here, since propOf() maps both to Cnpj.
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

void VCardContacts::emitCard()
{
    // m_inCard is cleared before anything else, so a later BEGIN or finish() cannot hand on the
    // same card twice. After the sink has stopped, cards are still closed but dropped.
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
    // The street goes to Endereco, or the post office box when there is no street. The country
    // component is not used.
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
    // Moving out of m_card is fine because the next BEGIN replaces the whole Card.
    raw.phones = std::move(c.phones);
    raw.emails = std::move(c.emails);
    raw.notes = std::move(c.remarks);
    raw.morePhones = c.morePhones;
    raw.moreEmails = c.moreEmails;
    // A false from the sink sets stopped(). VCardReader checks that and stops feeding lines.
    if (!m_sink(std::move(raw)))
        m_stopped = true;
}
