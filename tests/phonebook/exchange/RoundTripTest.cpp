// A record exported to vCard or CSV and imported into an empty phone book comes back as the
// same 1064 bytes.
#include "ExchangeTestUtil.h"

#include "../PhoneBookTestUtil.h"

#include "phonebook/AtomicFileWriter.h"
#include "phonebook/exchange/ContactExport.h"

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;

// Chooses the contact-person field: empty, a name of its own, or a copy of the record's name.
enum class Person { None, Named, SameAsName };

// Fills all twenty fields with commas, semicolons, quotes, backslashes, accents and line breaks
// that both formats must escape. The contact person is left empty for Person::None.
PhoneRecord allFields(Person person)
{
    PhoneRecord r;
    r[F::Nome] = QStringLiteral("Comércio São João, Irmãos & Cia; Ltda \\ Matriz");
    r[F::Contato] = person == Person::Named ? QStringLiteral("Sr. Antônio Araújo, gerente")
        : person == Person::SameAsName      ? r[F::Nome]
                                            : QString();
    r[F::Endereco] = QStringLiteral("Av. Paulista, 1000; bloco B \"anexo\"");
    r[F::Bairro] = QStringLiteral("Bela Vista");
    r[F::Cidade] = QStringLiteral("São Paulo");
    r[F::Uf] = QStringLiteral("SP");
    r[F::Cepe] = QStringLiteral("01310-100");
    r[F::Cnpj] = QStringLiteral("12.345.678/0001-90");
    r[F::Iest] = QStringLiteral("110.042.490.114");
    r[F::Divers] = QStringLiteral("Fornecedor de pães; entrega às 6h");
    r[F::Homepage] = QStringLiteral("https://comercio.example/loja?x=1,2");
    r[F::Mail1] = QStringLiteral("vendas@comercio.example");
    r[F::Mail2] = QStringLiteral("financeiro@comercio.example");
    // The six phone fields are consecutive from LFone1, and slot k gets 11333344 followed by k
    // twice; for k=2 that gives 1133334422.
    for (int k = 0; k < 6; ++k)
        r.fields[F::LFone1 + k] = QStringLiteral("11333344%1%1").arg(k);
    // The 300 x characters make the note far longer than one 75-byte vCard line.
    r[F::Obs] = QStringLiteral("Primeira linha: ação, observação; preço €10\r\nSegunda linha\r\n\r\nQuarta: "
                               "\"fim\" \\ ok")
        + QString(300, u'x');
    return r;
}

} // namespace

TEST(ExchangeRoundTrip, TwentyFilledFieldsComeBackAsTheSameRecordBytes)
{
    // Nine runs in all: three formats, each with the three contact-person cases.
    for (ContactFormat format : {ContactFormat::VCard3, ContactFormat::VCard4, ContactFormat::Csv}) {
        for (Person person : {Person::Named, Person::None, Person::SameAsName}) {
            const PhoneRecord original = allFields(person);
            TempAppDir source;
            // A plain second record follows, so export and import each handle more than one
            // record.
            source.write(QStringLiteral("phone.dat"),
                original.toBytes()
                    + contact(QStringLiteral("Segundo"), QStringLiteral("2199998888")).toBytes());
            PhoneBook from(source.path());
            ASSERT_TRUE(from.open());
            const QString out = source.file(format == ContactFormat::Csv ? "contatos.csv" : "contatos.vcf");
            // Both stored records are offered to the export, which must report two contacts.
            const ContactExport::Result exported = ContactExport::exportTo(from.store(), 2, out, format);
            ASSERT_TRUE(exported.ok) << exported.error.toStdString();
            EXPECT_EQ(exported.contacts, 2);

            ImportedBook b;
            // The import goes into an empty book, so equal phone.dat bytes mean every field came
            // back in the same record order.
            const ImportSummary s = ContactImport::importFile(b.book, out, format);
            ASSERT_TRUE(s.ok) << s.text().toStdString();
            EXPECT_EQ(s.added, 2);
            // Zero converted and zero cut mean no character was replaced and no field shortened
            // along the way.
            EXPECT_EQ(s.converted, 0);
            EXPECT_EQ(s.cut, 0);
            EXPECT_EQ(b.dir.read("phone.dat"), source.read("phone.dat"))
                << int(format) << " contact person " << int(person);
        }
    }
}

TEST(ExchangeRoundTrip, VCardLinesAreFoldedAt75BytesWithoutSplittingACharacter)
{
    TempAppDir source;
    source.write(QStringLiteral("phone.dat"), allFields(Person::Named).toBytes());
    PhoneBook from(source.path());
    ASSERT_TRUE(from.open());
    const QString out = source.file("c.vcf");
    ASSERT_TRUE(ContactExport::exportTo(from.store(), 1, out, ContactFormat::VCard3).ok);
    const QByteArray text = source.read("c.vcf");
    EXPECT_TRUE(text.startsWith(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Comércio São João\\, Irmãos & Cia\\; Ltda \\\\ Matriz\r\n"));
    EXPECT_TRUE(text.contains("\r\nX-CNPJ:12.345.678/0001-90\r\n"));
    // The record's name also appears in an ORG line.
    EXPECT_TRUE(text.contains("\r\nORG:Comércio"));
    int folded = 0;
    for (const QByteArray &line : text.split('\n')) {
        // Lines are split at LF, so each still holds its CR.
        EXPECT_LE(line.size(), 76) << line.constData(); // 75 and the CR
        // A fold inside a multi-byte UTF-8 character would decode to the replacement character.
        EXPECT_FALSE(QString::fromUtf8(line).contains(QChar::ReplacementCharacter)) << line.constData();
        // Continuation lines start with one space, and the long note alone forces several of them.
        folded += line.startsWith(' ');
    }
    EXPECT_GT(folded, 3);
}

TEST(ExchangeRoundTrip, CsvExportHasTheDocumentedHeader)
{
    TempAppDir source;
    source.write(QStringLiteral("phone.dat"),
        contact(QStringLiteral("Ana, a \"Rainha\""), QStringLiteral("1133334444")).toBytes()
            + PhoneRecord().toBytes());
    PhoneBook from(source.path());
    ASSERT_TRUE(from.open());
    const ContactExport::Result r
        = ContactExport::exportTo(from.store(), 2, source.file("c.csv"), ContactFormat::Csv);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.contacts, 1); // the blank record is left out
    // The file opens with a UTF-8 byte-order mark and a twenty-column header. The name holding a
    // comma and quotes is quoted with each quote doubled, and rows end in CRLF.
    EXPECT_EQ(source.read("c.csv"),
        QByteArray("\xEF\xBB\xBFNome,Contato,Endereço,Bairro,Cidade,UF,Cep,Cnpj,IE,Diversos,HomePage,Email "
                   "1,Email 2,"
                   "Telefone1,Telefone2,Telefone3,Telefone4,Telefone5,Telefone6,OBSERVAÇÕES\r\n"
                   "\"Ana, a \"\"Rainha\"\"\",,,,,,,,,,,,,1133334444,,,,,,\r\n"));
}

// Text that starts as a formula is kept text for a spreadsheet opening the CSV (as the call
// history's export does), and comes back as it was when the file is imported.
TEST(ExchangeRoundTrip, CsvFieldsThatStartAsFormulasAreGuardedAndComeBackWhole)
{
    PhoneRecord r
        = contact(QStringLiteral("=HYPERLINK(\"http://x.example\";\"Pague\")"), QStringLiteral("1133334444"));
    // Fields starting with @, -, + or = are guarded, while the lone hyphen in Bairro is not.
    r[F::Contato] = QStringLiteral("@SUM(A1:A9)");
    r[F::Divers] = QStringLiteral("-2+3");
    r[F::Homepage] = QStringLiteral("+cmd");
    r[F::Bairro] = QStringLiteral("-");
    TempAppDir source;
    source.write(QStringLiteral("phone.dat"), r.toBytes());
    PhoneBook from(source.path());
    ASSERT_TRUE(from.open());
    ASSERT_TRUE(ContactExport::exportTo(from.store(), 1, source.file("c.csv"), ContactFormat::Csv).ok);
    // The second LF-split line is the data row, still ending in its CR.
    const QByteArray row = source.read("c.csv").split('\n').value(1);
    // The apostrophe goes before the value, and inside the quotes when the field also needs
    // quoting.
    EXPECT_EQ(row.toStdString(),
        "\"'=HYPERLINK(\"\"http://x.example\"\";\"\"Pague\"\")\",'@SUM(A1:A9),,-,,,,,,'-2+3,'+cmd,,,"
        "1133334444,,,,,,\r");

    ImportedBook b;
    const ImportSummary s = ContactImport::importFile(b.book, source.file("c.csv"), ContactFormat::Csv);
    ASSERT_TRUE(s.ok) << s.text().toStdString();
    // Equal bytes show that the import removed each guarding apostrophe.
    EXPECT_EQ(b.dir.read("phone.dat"), source.read("phone.dat"));
}

TEST(ExchangeRoundTrip, AFailedExportKeepsTheFileThatWasThere)
{
    TempAppDir source;
    source.write(
        QStringLiteral("phone.dat"), contact(QStringLiteral("Ana"), QStringLiteral("1133334444")).toBytes());
    source.write(QStringLiteral("c.vcf"), "anterior");
    PhoneBook from(source.path());
    ASSERT_TRUE(from.open());
    AtomicFileWriter::setFaultHook(
        [](AtomicFileWriter::Step s) { return s != AtomicFileWriter::Step::Commit; });
    const ContactExport::Result r
        = ContactExport::exportTo(from.store(), 1, source.file("c.vcf"), ContactFormat::VCard3);
    AtomicFileWriter::setFaultHook({});
    EXPECT_FALSE(r.ok);
    // The error begins with the path that could not be written.
    EXPECT_TRUE(
        r.error.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1").arg(source.file("c.vcf"))))
        << r.error.toStdString();
    // The earlier c.vcf survives the failed replace.
    EXPECT_EQ(source.read(QStringLiteral("c.vcf")), QByteArray("anterior"));
}

// A field a spreadsheet would run as a formula is written as text (an apostrophe before it, as in
// the history's export), and the import takes the apostrophe off: the record comes back the same.
TEST(ExchangeRoundTrip, CsvFieldsThatLookLikeFormulasStayText)
{
    PhoneRecord r
        = contact(QStringLiteral("=HYPERLINK(\"http://x.example\",\"Pague\")"), QStringLiteral("1133334444"));
    r[F::Contato] = QStringLiteral("-2+3");
    r[F::Divers] = QStringLiteral("+55 ramal 12");
    r[F::Obs] = QStringLiteral("@SUM(A1)");
    r[F::Cidade] = QStringLiteral("'=já com apóstrofo"); // kept as written, apostrophe and all
    r[F::Bairro] = QStringLiteral("-"); // a lone hyphen is no formula
    TempAppDir source;
    source.write(QStringLiteral("phone.dat"), r.toBytes());
    PhoneBook from(source.path());
    ASSERT_TRUE(from.open());
    ASSERT_TRUE(ContactExport::exportTo(from.store(), 1, source.file("c.csv"), ContactFormat::Csv).ok);
    const QByteArray row = source.read("c.csv").split('\n').value(1);
    // Cidade already starts with an apostrophe and gets a second one, so removing one on import
    // gives back the value as it was.
    EXPECT_EQ(row.toStdString(),
        std::string(
            "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"Pague\"\")\",'-2+3,,-,''=já com apóstrofo,,,,,'+55 "
            "ramal 12,,,,1133334444,,,,,,'@SUM(A1)\r"));

    ImportedBook b;
    const ImportSummary s = ContactImport::importFile(b.book, source.file("c.csv"), ContactFormat::Csv);
    ASSERT_TRUE(s.ok) << s.text().toStdString();
    EXPECT_EQ(b.dir.read("phone.dat"), source.read("phone.dat"));
}
