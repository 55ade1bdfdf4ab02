// vCard files as address books and phones write them, read into the phone book.
#include "ExchangeTestUtil.h"

#include "phonebook/exchange/ExchangeMessages.h"

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;
namespace Msg = ExchangeMessages;

// One field to check and the UTF-8 text it must hold after the import; an empty text asserts that
// the importer left the field blank, as Contato does for the RFC 6350 card.
struct Expected {
    F field;
    const char *text;
};

// One check on one imported contact. Fields that are not listed are not looked at. The phones,
// however, are compared as the whole ordered list, so an empty list asserts that the card gave no
// phone at all.
struct FixtureCase {
    const char *file;
    int contact; // 0-based in the phone book
    std::vector<Expected> fields;
    std::vector<const char *> phones;
};

} // namespace

TEST(VCardImport, MapsEachFixtureToTheExpectedFields)
{
    // Tim Howes lists Mail2 as "" to assert that his single e-mail fills only Mail1. The grouped
    // company card lists Contato and Divers as "" to assert that the group prefixes and ORG of a
    // company do not spill into them.
    const FixtureCase cases[] = {
        // RFC 6350's example: 4.0, a folded ADR, tel: URIs with quoted TYPE lists, ORG of a person.
        {"rfc6350-author.vcf", 0,
            {{F::Nome, "Simon Perreault"}, {F::Contato, ""}, {F::Endereco, "2875 Laurier"},
                {F::Bairro, "Suite D2-630"}, {F::Cidade, "Quebec"}, {F::Uf, "QC"}, {F::Cepe, "G1V 2M2"},
                {F::Divers, "Viagenie"}, {F::Mail1, "simon.perreault@viagenie.ca"},
                {F::Homepage, "http://nomis80.org"}},
            {"14186569254", "14182626501"}},
        // RFC 2426's examples: two 3.0 cards in one file, the preferred e-mail first.
        {"rfc2426-two-cards.vcf", 0,
            {{F::Nome, "Frank Dawson"}, {F::Endereco, "6544 Battleford Drive"}, {F::Cidade, "Raleigh"},
                {F::Uf, "NC"}, {F::Cepe, "27613-3502"}, {F::Divers, "Lotus Development Corporation"},
                {F::Mail1, "Frank_Dawson@Lotus.com"}, {F::Mail2, "fdawson@earthlink.net"},
                {F::Homepage, "http://home.earthlink.net/~fdawson"}},
            {"19196769515", "19196769564"}},
        {"rfc2426-two-cards.vcf", 1,
            {{F::Nome, "Tim Howes"}, {F::Cidade, "Mountain View"}, {F::Uf, "CA"}, {F::Cepe, "94043"},
                {F::Mail1, "howes@netscape.com"}, {F::Mail2, ""}},
            {"14159373419", "14155284164"}},
        // A phone's 2.1 export: quoted-printable UTF-8 with a soft line break, bare TYPE names.
        {"phone-21-quoted-printable.vcf", 0,
            {{F::Nome, "João Conceição"}, {F::Obs, "Cliente desde 2019.\r\nPrefere ligações de manhã."}},
            {"11987654321", "1133334444"}},
        // ... and a card with N only, in ISO-8859-1.
        {"phone-21-quoted-printable.vcf", 1, {{F::Nome, "Luís Peçanha"}}, {"01122221111"}},
        // A card with nothing but an e-mail is named by it.
        {"only-email.vcf", 0, {{F::Nome, "vendas@padaria.example"}, {F::Mail1, "vendas@padaria.example"}},
            {}},
        // A desktop address book's company card with grouped properties and an escaped comma.
        {"grouped-company.vcf", 0,
            {{F::Nome, "Padaria Pão Quente"}, {F::Contato, ""}, {F::Divers, ""},
                {F::Endereco, "Rua das Flores, 123"}, {F::Cidade, "São Paulo"}, {F::Uf, "SP"},
                {F::Cepe, "01000-000"}, {F::Mail1, "contato@paoquente.example"},
                {F::Homepage, "https://paoquente.example"}},
            {"1140028922"}},
        // Windows line ends, a note folded inside a word, cards without END.
        {"folded-without-end.vcf", 0,
            {{F::Nome, "Maria da Silva"},
                {F::Obs,
                    "Uma observação longa que o programa que exportou dobrou no meio da palavra, com "
                    "vírgula; "
                    "e ponto e vírgula."}},
            {"11999990000"}},
        {"folded-without-end.vcf", 1, {{F::Nome, "José Souza"}}, {"2133334444"}},
    };
    for (const FixtureCase &c : cases) {
        ImportedBook b;
        const ImportSummary s = b.importFixture(QString::fromLatin1(c.file));
        // ASSERT ends the whole test at the first file that fails to import, not just this case;
        // the summary text goes into the failure message.
        ASSERT_TRUE(s.ok) << c.file << ": " << s.text().toStdString();
        const QList<PhoneRecord> records = b.records();
        // Checked before indexing, so that a file yielding fewer contacts than expected fails here
        // instead of reading out of range.
        ASSERT_GT(records.size(), c.contact) << c.file;
        const PhoneRecord &r = records[c.contact];
        // The failure message names the file, the contact index and the field, because one loop
        // covers every case.
        for (const Expected &e : c.fields)
            EXPECT_EQ(r[e.field], QString::fromUtf8(e.text))
                << c.file << " #" << c.contact << " field " << PhoneRecord::fieldName(e.field).toStdString();
        // The expected phones are plain ASCII digits, so Latin-1 conversion gives the same text as
        // UTF-8 would.
        QStringList phones;
        for (const char *p : c.phones)
            phones.append(QString::fromLatin1(p));
        EXPECT_EQ(phonesOf(r), phones) << c.file << " #" << c.contact;
    }
}

TEST(VCardImport, SummaryCountsCardsAndNamesTheCardsWithoutEnd)
{
    ImportedBook b;
    const ImportSummary s = b.importFixture(QStringLiteral("folded-without-end.vcf"));
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.read, 2);
    EXPECT_EQ(s.added, 2);
    ASSERT_EQ(s.notes.size(), 2);
    EXPECT_EQ(s.notes[0].where, QStringLiteral("cartão 1 (linha 1)"));
    EXPECT_EQ(s.notes[0].text, Msg::MissingEnd);
    // Only the place of the second note is checked; its text is taken to match the first's.
    EXPECT_EQ(s.notes[1].where, QStringLiteral("cartão 2 (linha 7)"));
}

// The first card holds ë, which Windows-1252 has, plus Ω and an emoji, which it lacks. The second
// holds only characters in the code page. converted is 1 although the first card loses two
// characters, so it counts cards, not characters.
TEST(VCardImport, TextOutsideWindows1252BecomesQuestionMarksAndIsCounted)
{
    ImportedBook b;
    const ImportSummary s = b.importBytes(
        QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Zoë Ωmega 😀\r\nTEL:1133334444\r\nEND:VCARD\r\n"
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ação “Já”\r\nTEL:1133335555\r\nEND:VCARD\r\n")
            .toUtf8(),
        ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.converted, 1);
    const QList<PhoneRecord> r = b.records();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][F::Nome], QStringLiteral("Zoë ?mega ?")); // one "?" for the emoji's two code units
    EXPECT_EQ(r[1][F::Nome], QStringLiteral("Ação “Já”")); // curly quotes are in the code page
    // Each record is PhoneRecord::Size bytes, so the second contact's name starts at that offset.
    // Its first four bytes are "Ação" at one byte per character, in Windows-1252.
    EXPECT_EQ(b.dir.read("phone.dat").mid(PhoneRecord::Size, 4), QByteArray("A\xE7\xE3o"));
}

// Eight TEL and three EMAIL lines. The record keeps six phones and two e-mails, so the notes
// report 3 − 2 = 1 extra e-mail and 8 − 6 = 2 extra phones, the e-mail note first.
TEST(VCardImport, ExtraPhonesAndEmailsAreReportedNotDroppedSilently)
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Muitos Fones\r\n";
    // Numbers run from "11 3333-0000" to "11 3333-0007"; the spaces and the dash are not kept.
    for (int i = 0; i < 8; ++i)
        card += "TEL:11 3333-000" + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < 3; ++i)
        card += "EMAIL:a" + QByteArray::number(i) + "@example.com\r\n";
    card += "END:VCARD\r\n";
    ImportedBook b;
    const ImportSummary s = b.importBytes(card, ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(phonesOf(b.records().value(0)).size(), 6);
    // phone() numbers from 1. The sixth TEL (i = 5) is the last one kept, stored as the digits
    // 1133330005.
    EXPECT_EQ(b.records().value(0).phone(6), QStringLiteral("1133330005"));
    ASSERT_EQ(s.notes.size(), 2);
    EXPECT_EQ(s.notes[0].text, Msg::ExtraEmails.arg(1));
    EXPECT_EQ(s.notes[1].text, Msg::ExtraPhones.arg(2));
}

// Three 2.1 cards with the same name. The first is valid UTF-8 with no charset given. The second
// has a lone byte that is not valid UTF-8, so it is read as Windows-1252. The third is labelled
// UTF-8, but its bytes are not valid UTF-8, so the label gives way to the bytes.
TEST(VCardImport, WithoutCharsetTheBytesTellUtf8FromWindows1252)
{
    ImportedBook b;
    const ImportSummary s
        = b.importBytes(QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Jo\xC3\xA3o\r\nTEL:1\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Jo\xE3o\r\nTEL:2\r\nEND:VCARD\r\n"
                                   "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=UTF-8:Jo\xE3o\r\nTEL:3\r\n"
                                   "END:VCARD\r\n"),
            ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    const QList<PhoneRecord> r = b.records();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0][F::Nome], QStringLiteral("João"));
    EXPECT_EQ(r[1][F::Nome], QStringLiteral("João"));
    EXPECT_EQ(r[2][F::Nome], QStringLiteral("João")) << "labelled UTF-8 but not: read as Windows-1252";
}

TEST(VCardImport, ControlCharactersBecomeBlanksSoEveryExportReadsBack)
{
    // The NOTE has an embedded NUL, so the QByteArray takes its length from sizeof minus the
    // terminator; a C-string length would stop at the NUL.
    static const char card[] = "BEGIN:VCARD\r\nFN:Ana\x01Lima\r\nNOTE:v\0\xC3\xADrgula\r\nEND:VCARD\r\n";
    ImportedBook b;
    const ImportSummary s = b.importBytes(QByteArray(card, sizeof(card) - 1), ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    const PhoneRecord r = b.records().value(0);
    // \x01 becomes one blank, which gives "Ana Lima". The card has no VERSION line and is still
    // accepted.
    EXPECT_EQ(r[F::Nome], QStringLiteral("Ana Lima"));
    // The NUL becomes a blank, and the two bytes after it are still read together as the UTF-8 í.
    EXPECT_EQ(r[F::Obs], QStringLiteral("v írgula"));
}

TEST(VCardImport, ANameOfControlCharactersOnlyIsNoName)
{
    // N has an empty family name and a given name made only of control characters. Once they are
    // blanked and trimmed, nothing is left, and the card has no FN to fall back on.
    static const char card[] = "BEGIN:VCARD\r\nN:;\x03\0;\r\nTEL:1133334444\r\nEND:VCARD\r\n";
    ImportedBook b;
    const ImportSummary s = b.importBytes(QByteArray(card, sizeof(card) - 1), ContactFormat::VCard3);
    ASSERT_TRUE(s.ok);
    // The phone alone does not name the card, unlike the e-mail-only fixture: the card is refused
    // with NoName rather than added.
    ASSERT_EQ(s.refused.size(), 1);
    EXPECT_EQ(s.refused[0].text, ExchangeMessages::NoName);
}
