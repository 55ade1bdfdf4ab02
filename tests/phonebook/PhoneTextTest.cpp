/*
 * Tests export of phone.dat to export.txt and import of separated text back into phone.dat. The
 * export writes a header line, then one line per record with a leading separator, CR LF line ends
 * and Windows-1252 bytes. Import replaces the whole book, and the tests cover round trips, other
 * separators, headers, a UTF-8 byte order mark, and separators that are letters or digits. Each
 * refused import must return the expected message and leave phone.dat, index.tmp and the record
 * count as they were.
 */
#include "PhoneBookTestUtil.h"
#include "common/Cp1252.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// The export's first line names the 20 fields in file order, opening and closing with a semicolon;
// it is written in Windows-1252 bytes.
const QByteArray Header
    = ";Nome;Contato;Endere\xE7o;Bairro;Cidade;UF;Cep;Cnpj;IE;Diversos;HomePage;Email 1;"
      "Email 2;Telefone1;Telefone2;Telefone3;Telefone4;Telefone5;Telefone6;OBSERVA\xC7\xD5"
      "ES;";

// Builds a record with every field set to its field name, "ç" and i, each cut to the field's width
// so that it fits its bytes.
PhoneRecord fullContact(int i)
{
    PhoneRecord r;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        r.fields[f] = QStringLiteral("%1 ç%2")
                          .arg(PhoneRecord::fieldName(PhoneRecord::Field(f)))
                          .arg(i)
                          .left(PhoneRecord::Widths[f]);
    // Then it sets the six consecutive phone fields to "11" followed by i and k; for example, i =
    // 29 and k = 6 give "11296".
    for (int k = 1; k <= 6; ++k)
        r.fields[PhoneRecord::LFone1 + k - 1] = QStringLiteral("11%1%2").arg(i).arg(k);
    return r;
}

TEST(PhoneExport, ExportTxtIsByteExact)
{
    TempAppDir dir;
    // Three records are written: a name with a phone, an empty record, and a name with an Obs that
    // ends in spaces.
    dir.write("phone.dat",
        phoneDat({contact("JOÃO", "1133334444"), PhoneRecord(),
            makeRecord({{PhoneRecord::Nome, "ANA"}, {PhoneRecord::Obs, "nota   "}})}));
    PhoneBook book(dir.path());
    book.open();
    book.state.CurrentRecord = 2;
    ASSERT_TRUE(book.exportText());
    // 20 semicolons in every data line, none after the last field.
    const QByteArray expected = Header + "\r\n" + ";JO\xC3O" + QByteArray(13, ';') + "1133334444"
        + QByteArray(6, ';') + "\r\n" + QByteArray(20, ';') + "\r\n" + ";ANA" + QByteArray(19, ';')
        + "nota\r\n";
    EXPECT_EQ(dir.read("export.txt").toStdString(), expected.toStdString());
    EXPECT_EQ(book.state.CurrentRecord, 2) << "the editor keeps its contact";
}

TEST(PhoneExport, SeparatorsAndLineBreaksInsideFieldsCannotShiftColumns)
{
    const PhoneRecord r
        = makeRecord({{PhoneRecord::Nome, "A;B"}, {PhoneRecord::Obs, "um\r\ndois;tres\nquatro"}});
    // A separator inside a field becomes a comma, and both CR LF and a lone LF become one space,
    // so a field can never add a column or a line.
    EXPECT_EQ(PhoneText::exportLine(r), ";A,B;;;;;;;;;;;;;;;;;;;um dois,tres quatro");
}

TEST(PhoneImport, ExportThenImportGivesTheSameFile)
{
    TempAppDir dir;
    QByteArray original;
    // Thirty full records are written, with the eighth left empty, so that the round trip also
    // carries an empty line.
    for (int i = 0; i < 30; ++i)
        original += (i == 7 ? PhoneRecord() : fullContact(i)).toBytes();
    dir.write("phone.dat", original);
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.exportText());
    // Record 1 is changed after the export, so the later byte comparison shows that the import
    // rewrote phone.dat wholly from the text.
    book.saveRecord(1, contact("CHANGED"));
    QFile::rename(dir.file("export.txt"), dir.file("agenda.txt"));

    // A successful import sets RecordCount to the number of contacts, moves CurrentRecord to 1,
    // and rebuilds the index that lookupName reads.
    const PhoneText::ImportResult r = book.importText(dir.file("agenda.txt"), ";");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.contacts, 30);
    EXPECT_EQ(dir.read("phone.dat"), original);
    EXPECT_EQ(book.state.RecordCount, 30);
    EXPECT_EQ(book.state.CurrentRecord, 1);
    // The number ends in "11296", record 30's sixth phone, so the lookup must find that record's
    // name.
    EXPECT_EQ(book.lookupName("5511296"), fullContact(29)[PhoneRecord::Nome]) << "index rebuilt";
}

TEST(PhoneImport, ReadsOtherSeparatorsWithoutHeaderOrLeadingSeparator)
{
    TempAppDir dir;
    // The first line fills Nome, Contato and the sixth field, Uf. Blank lines and a line of spaces
    // are skipped, LF and CR LF both end a line, and a line with an empty first field is kept.
    dir.write("in.txt", "Ana|Maria||||SP\nBia\r\n\r\n   \n|sem nome\n");
    // A file that starts with the UTF-8 byte order mark is decoded as UTF-8.
    dir.write("utf8.txt", "\xEF\xBB\xBFJos\xC3\xA9\tx\n");
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.importText(dir.file("in.txt"), "|").ok);
    EXPECT_EQ(book.state.RecordCount, 3) << "blank lines are skipped, a nameless line is kept";
    EXPECT_EQ(book.readRecord(1)[PhoneRecord::Contato], "Maria");
    EXPECT_EQ(book.readRecord(1)[PhoneRecord::Uf], "SP");
    EXPECT_EQ(book.readRecord(2)[PhoneRecord::Nome], "Bia");
    EXPECT_EQ(book.readRecord(3)[PhoneRecord::Contato], "sem nome");
    // A second import replaces the first, so record 1 is now José.
    ASSERT_TRUE(book.importText(dir.file("utf8.txt"), "\t").ok);
    EXPECT_EQ(book.readRecord(1)[PhoneRecord::Nome], "José");
}

TEST(PhoneImport, BadInputIsRefusedWithAMessageAndTheBookKept)
{
    namespace M = PhoneBookMessages;
    TempAppDir dir;
    const QByteArray original = phoneDat({contact("ANA", "1111")});
    dir.write("phone.dat", original);
    dir.write("index.tmp", "old index");
    dir.write("ok.txt", "ANA;1\n");
    // The first line has two fields and is accepted; the second has 21, one more than a record
    // holds, and the message gives its line number and field count.
    dir.write("wide.txt", "A;1\nB;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20\n");
    // Lines whose fields are all empty count as no contacts, just as an empty file does.
    dir.write("noname.txt", ";;;;\n;\n");
    dir.write("binary.txt", QByteArray("ANA\0\x01\x02", 6));
    dir.write("long.txt", "ANA\n" + QByteArray(2 * 1024 * 1024, 'x') + "\n");
    dir.write("empty.txt", "");
    struct Case {
        QString file, separator, message;
        const char *why;
    };
    const Case cases[] = {
        {"ok.txt", "", M::ImportNoSeparator, "empty separator"},
        {"ok.txt", ";;", M::ImportSeparatorTooLong, "separator of two characters"},
        {"missing.txt", ";", M::ImportCannotOpen.arg(dir.file("missing.txt"), "No such file or directory"),
            "no such file"},
        {"wide.txt", ";", M::ImportTooManyFields.arg(2).arg(21), "line 2 has 21 fields"},
        {"noname.txt", ";", M::ImportNoContacts, "no line with a name"},
        {"empty.txt", ";", M::ImportNoContacts, "empty file"},
        {"binary.txt", ";", M::ImportNotText.arg(1), "NUL bytes"},
        {"long.txt", ";", M::ImportLineTooLong.arg(2).arg(64), "a 2 MB line"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets a fresh book, so a refusal cannot be hidden by an earlier import.
        PhoneBook book(dir.path());
        book.open();
        const PhoneText::ImportResult r = book.importText(dir.file(c.file), c.separator);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(dir.read("phone.dat"), original);
        EXPECT_EQ(dir.read("index.tmp"), "old index");
        EXPECT_EQ(book.state.RecordCount, 1);
    }
}

TEST(PhoneImport, OldExportWithASeparatorInsideANameIsRefusedNotShifted)
{
    // Written before fields were cleaned on export: "BAR;RESTAURANTE" spans two columns.
    TempAppDir dir;
    dir.write("in.txt", TempAppDir::fixture("phonebook/export-separator-in-name.txt"));
    const QByteArray original = phoneDat({contact("ANA")});
    dir.write("phone.dat", original);
    PhoneBook book(dir.path());
    book.open();
    const PhoneText::ImportResult r = book.importText(dir.file("in.txt"), ";");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, PhoneBookMessages::ImportTooManyFields.arg(3).arg(21));
    EXPECT_EQ(dir.read("phone.dat"), original);
}

TEST(PhoneImport, LeadingSeparatorsComeFromTheHeaderOnly)
{
    TempAppDir dir;
    PhoneBook book(dir.path());
    book.open();
    // A leading empty field is dropped only after the export's own header, which starts with the
    // separator. After that header, a line without the leading separator is read the same. With no
    // header, or a header without the leading separator, lines are taken as they are.
    const struct {
        QByteArray text;
        QStringList nomeContato; // of record 1 and 2
        const char *why;
    } cases[] = {
        {";ANA;Maria\nBIA;Rosa\n", {"", "ANA", "BIA", "Rosa"},
            "no header: an empty first field stays a column"},
        {Header + "\r\n;ANA;Maria\r\n;BIA;Rosa\r\n", {"ANA", "Maria", "BIA", "Rosa"},
            "the program's export: each line's leading separator dropped"},
        {Header.mid(1) + "\r\nANA;Maria\r\nBIA;Rosa\r\n", {"ANA", "Maria", "BIA", "Rosa"},
            "a header without the leading separator: lines taken as they are"},
        {Header + "\r\n;ANA;Maria\r\nBIA;Rosa\r\n", {"ANA", "Maria", "BIA", "Rosa"},
            "after the export's header a line without it is read the same"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        dir.write("in.txt", c.text);
        // The same book is reused, so each import must replace the previous records instead of
        // adding to them.
        ASSERT_TRUE(book.importText(dir.file("in.txt"), ";").ok);
        ASSERT_EQ(book.state.RecordCount, 2);
        EXPECT_EQ(
            QStringList({book.readRecord(1)[PhoneRecord::Nome], book.readRecord(1)[PhoneRecord::Contato],
                book.readRecord(2)[PhoneRecord::Nome], book.readRecord(2)[PhoneRecord::Contato]}),
            c.nomeContato);
    }
}

TEST(PhoneImport, ALetterOrDigitSeparatorIsRefused)
{
    TempAppDir dir;
    dir.write("in.txt", "ANA;1111\nBETO;2222\n");
    const QByteArray original = phoneDat({contact("ANA")});
    dir.write("phone.dat", original);
    PhoneBook book(dir.path());
    book.open();
    // The fourth separator is a single accented letter, given as UTF-8.
    for (const char *separator : {"A", "a", "7", "\xC3\xA7"}) {
        SCOPED_TRACE(separator);
        const PhoneText::ImportResult r = book.importText(dir.file("in.txt"), QString::fromUtf8(separator));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, PhoneBookMessages::ImportSeparatorLetterOrDigit);
        EXPECT_EQ(dir.read("phone.dat"), original);
    }
    // Punctuation, tab and space are accepted as separators on the same file.
    for (const char *separator : {";", ",", "|", "\t", " "})
        EXPECT_TRUE(book.importText(dir.file("in.txt"), QString::fromLatin1(separator)).ok) << separator;
}

} // namespace
