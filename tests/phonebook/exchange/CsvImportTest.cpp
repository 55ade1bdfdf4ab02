// Address-book CSV files in the shapes the common exporters write, read into the phone book.
#include "ExchangeTestUtil.h"

#include "phonebook/exchange/CsvReader.h"
#include "phonebook/exchange/ExchangeMessages.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;
namespace Msg = ExchangeMessages;

// One field of a record and the UTF-8 text expected in it.
struct Expected {
    F field;
    const char *text;
};

// A fixture file, the zero-based index of the record to check, its expected fields, and its
// non-empty phones in order.
struct FixtureCase {
    const char *file;
    int contact;
    std::vector<Expected> fields;
    std::vector<const char *> phones;
};

} // namespace

TEST(CsvImport, MapsEachExporterShapeToTheExpectedFields)
{
    // Each entry checks one record, and fields it does not list are not compared.
    const FixtureCase cases[] = {
        // Google Contacts: "a ::: b" in one cell, a quoted address with a comma, a note over two lines.
        {"google.csv", 0,
            {{F::Nome, "Ana Lima"}, {F::Mail1, "ana@example.com"}, {F::Endereco, "Av. Atlântica, 1702"},
                {F::Bairro, "Copacabana"}, {F::Cidade, "Rio de Janeiro"}, {F::Uf, "RJ"},
                {F::Cepe, "22021-001"}, {F::Obs, "Primeira linha\r\nSegunda linha"}},
            {"21988887777", "2132221111", "2125550000"}},
        // ... a row with only a company is named after it.
        {"google.csv", 1, {{F::Nome, "Mercado Bom Preço"}, {F::Divers, ""}}, {"8134445555"}},
        // Outlook: every field quoted, doubled quotes, the company of a person kept in Diversos.
        {"outlook.csv", 0,
            {{F::Nome, "Carlos Pereira"}, {F::Divers, "Oficina Pereira Ltda"}, {F::Endereco, "Rua Sete, 77"},
                {F::Cidade, "Campinas"}, {F::Uf, "SP"}, {F::Cepe, "13010-000"},
                {F::Mail1, "carlos@oficina.example"}, {F::Mail2, "c.pereira@example.net"},
                {F::Homepage, "www.oficina.example"}, {F::Obs, "Diz \"bom dia\" sempre"}},
            {"1932324545", "19991912323"}},
        // Thunderbird in Windows-1252: the display name, the work address when there is no home one.
        {"thunderbird-windows-1252.csv", 0,
            {{F::Nome, "João Gonçalves"}, {F::Mail1, "joao@example.com"}, {F::Endereco, "Rua Ouro Preto, 10"},
                {F::Bairro, "Savassi"}, {F::Cidade, "Belo Horizonte"}, {F::Uf, "MG"}, {F::Cepe, "30110-000"}},
            {"3135551212"}},
        // Outlook in Portuguese, semicolons: "Nome" is the first name beside "Sobrenome".
        {"outlook-pt-semicolon.csv", 0,
            {{F::Nome, "Beatriz Almeida"}, {F::Divers, "Farmácia Central"}, {F::Mail1, "bia@example.com"}},
            {"4130304040", "41980807070"}},
        // The program's own columns with a byte-order mark, semicolons and quoted separators.
        {"own-export.csv", 0,
            {{F::Nome, "Loja \"Tudo\" Ltda"}, {F::Contato, "Sr. Paulo"}, {F::Endereco, "Rua A; 10"},
                {F::Bairro, "Centro"}, {F::Cidade, "Curitiba"}, {F::Uf, "PR"}, {F::Cepe, "80000-000"},
                {F::Cnpj, "12.345.678/0001-90"}, {F::Iest, "123456"}, {F::Divers, "atacado"},
                {F::Homepage, "loja.example"}, {F::Mail1, "a@loja.example"}, {F::Mail2, "b@loja.example"},
                {F::Obs, "Entregar à tarde\r\nPortão azul"}},
            {"4133330000"}},
    };
    // Every case imports into a fresh, empty book, so record indexes follow the rows of that file
    // alone.
    for (const FixtureCase &c : cases) {
        ImportedBook b;
        const ImportSummary s = b.importFixture(QString::fromLatin1(c.file));
        ASSERT_TRUE(s.ok) << c.file << ": " << s.text().toStdString();
        const QList<PhoneRecord> records = b.records();
        // Guards the index before it is used to pick the record.
        ASSERT_GT(records.size(), c.contact) << c.file;
        const PhoneRecord &r = records[c.contact];
        // Expected texts are UTF-8 literals, hence fromUtf8. The failure message names file,
        // record and field, so a mismatch points at one cell.
        for (const Expected &e : c.fields)
            EXPECT_EQ(r[e.field], QString::fromUtf8(e.text))
                << c.file << " #" << c.contact << " field " << PhoneRecord::fieldName(e.field).toStdString();
        QStringList phones;
        for (const char *p : c.phones)
            phones.append(QString::fromLatin1(p));
        // Phones are compared as a list with empty slots dropped, so their order matters but their
        // slot numbers do not.
        EXPECT_EQ(phonesOf(r), phones) << c.file << " #" << c.contact;
    }
}

TEST(CsvImport, DetectsEncodingAndSeparator)
{
    // Detection is checked on the reader alone, without a phone book.
    const struct {
        const char *file;
        CsvReader::Encoding encoding;
        char separator;
    } cases[] = {
        {"google.csv", CsvReader::Encoding::Utf8, ','},
        {"thunderbird-windows-1252.csv", CsvReader::Encoding::Windows1252, ','},
        {"outlook-pt-semicolon.csv", CsvReader::Encoding::Utf8, ';'},
        {"own-export.csv", CsvReader::Encoding::Utf8, ';'},
    };
    for (const auto &c : cases) {
        QFile f(QStringLiteral(DUVCID_FIXTURES_DIR "/exchange/") + QLatin1String(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        CsvReader reader;
        int rows = 0;
        // The callback counts each row and returns true, the comma operator yielding true after
        // the increment. read itself must report success.
        ASSERT_TRUE(reader.read(&f, [&](RawContact &&) { return ++rows, true; })) << c.file;
        EXPECT_EQ(reader.encoding(), c.encoding) << c.file;
        // separator() is compared with a QChar built from the expected byte.
        EXPECT_EQ(reader.separator(), QChar::fromLatin1(c.separator)) << c.file;
        EXPECT_GT(rows, 0) << c.file;
    }
}

TEST(CsvImport, RefusedRowsAreNamedByTheirLine)
{
    ImportedBook b;
    const ImportSummary s = b.importFixture(QStringLiteral("bad-rows.csv"));
    ASSERT_TRUE(s.ok) << s.text().toStdString();
    // Three data rows are read, and each is refused with none added.
    EXPECT_EQ(s.read, 3);
    EXPECT_EQ(s.added, 0);
    ASSERT_EQ(s.refused.size(), 3);
    EXPECT_EQ(s.refused[0].where, QStringLiteral("linha 2"));
    // The number has 17 digits against the 15 passed as the limit.
    EXPECT_EQ(s.refused[0].text,
        Msg::PhoneTooLong.arg(QStringLiteral("+55 11 3333-4444 ramal 12345")).arg(17).arg(15));
    EXPECT_EQ(s.refused[1].where, QStringLiteral("linha 3"));
    EXPECT_EQ(s.refused[1].text, Msg::NoName);
    EXPECT_EQ(s.refused[2].where, QStringLiteral("linha 4"));
    // A row whose quote never closes is refused on its own, after the earlier rows were read.
    EXPECT_EQ(s.refused[2].text, Msg::UnclosedQuote);
    EXPECT_TRUE(s.text().contains(QStringLiteral("linha 2: o telefone")));
    // phone.dat may be missing or empty, but it must hold no record.
    EXPECT_FALSE(b.dir.exists("phone.dat") && !b.dir.read("phone.dat").isEmpty());
}
