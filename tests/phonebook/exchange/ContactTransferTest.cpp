// The editor's contact import and export items as the user meets them: the dialog with the
// two filters, the summary box, refusals.
#include "ExchangeTestUtil.h"

#include "../PhoneBookTestUtil.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/exchange/ContactTransfer.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "support/ScriptedPrompter.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

namespace Msg = ExchangeMessages;

// Joins a name to the exchange fixtures folder. The folder comes from the DUVCID_FIXTURES_DIR
// macro, pasted into the literal at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(DUVCID_FIXTURES_DIR "/exchange/") + QLatin1String(name);
}

} // namespace

TEST(ContactTransfer, ImportShowsTheSummaryAndTheNewCount)
{
    ImportedBook b(phoneDat({contact(QStringLiteral("Antigo"), QStringLiteral("1144445555"))}));
    // The scripted prompter answers dialogs from its queues and records each one shown, so the
    // test can check what the user would see.
    ScriptedPrompter prompter;
    ContactTransfer transfer(b.book, prompter);
    int shown = 0;
    // Counts calls of the editor's redisplay hook; one successful import must call it once.
    transfer.showCurrentRecord = [&] { ++shown; };
    // The queued path is the answer the open dialog receives.
    prompter.files.enqueue(fixture("rfc2426-two-cards.vcf"));
    transfer.importContacts();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0].kind, QStringLiteral("open"));
    EXPECT_EQ(prompter.shown[0].text, Msg::ImportDialogTitle);
    EXPECT_EQ(prompter.shown[1].kind, QStringLiteral("message"));
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Information);
    // Two cards are read and both added. With no duplicates, lost characters or refusals, the box
    // uses the information icon.
    EXPECT_EQ(prompter.shown[1].text,
        QStringLiteral("Contatos lidos: 2\nAdicionados à agenda: 2\n"
                       "Ignorados por já estarem na agenda (mesmo nome e telefone): 0\n"
                       "Contatos com caracteres trocados por \"?\" (fora do Windows-1252): 0\nRecusados: 0"));
    EXPECT_EQ(shown, 1);
    // One old record plus the two cards.
    EXPECT_EQ(b.book.state.RecordCount, 3);

    // A file with refused contacts: the box has the exclamation icon and names them.
    prompter.shown.clear();
    // Every row of bad-rows.csv is refused, so the box switches to the exclamation icon and lists
    // each refused row under its line.
    prompter.files.enqueue(fixture("bad-rows.csv"));
    transfer.importContacts();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Exclamation);
    EXPECT_TRUE(prompter.shown[1].text.contains(QStringLiteral("  linha 3: ") + Msg::NoName));

    // Cancel: nothing else happens.
    prompter.shown.clear();
    // The files queue is empty now, so only the open dialog is recorded and no summary box
    // follows.
    transfer.importContacts();
    EXPECT_EQ(prompter.texts(), QStringList {Msg::ImportDialogTitle});
}

TEST(ContactTransfer, ImportOfAFileWithoutExtensionLooksAtItsContent)
{
    ImportedBook b;
    // The vCard content is saved under a name without an extension, so the format can only be told
    // from the bytes.
    b.dir.write(QStringLiteral("contatos"), TempAppDir::fixture(QStringLiteral("exchange/only-email.vcf")));
    ScriptedPrompter prompter;
    ContactTransfer transfer(b.book, prompter);
    prompter.files.enqueue(b.dir.file(QStringLiteral("contatos")));
    transfer.importContacts();
    // The card has only an e-mail, and the import uses that address as the record's name.
    EXPECT_EQ(b.book.readRecord(1)[PhoneRecord::Nome], QStringLiteral("vendas@padaria.example"));
}

TEST(ContactTransfer, ExportWritesTheChosenFormatAndRefusesOtherNames)
{
    ImportedBook b(phoneDat({contact(QStringLiteral("Ana"), QStringLiteral("1133334444"))}));
    ScriptedPrompter prompter;
    ContactTransfer transfer(b.book, prompter);

    const QString vcf = b.dir.file(QStringLiteral("saida.vcf"));
    prompter.files.enqueue(vcf);
    transfer.exportContacts();
    // The last message reports one contact exported and the full path written.
    EXPECT_EQ(prompter.texts().last(), Msg::Exported.arg(1).arg(vcf));
    // The number goes out as a CRLF-terminated TEL line holding the stored digits.
    EXPECT_TRUE(b.dir.read(QStringLiteral("saida.vcf")).contains("\r\nTEL:1133334444\r\n"));

    // An existing file is replaced only after OK.
    prompter.shown.clear();
    prompter.files.enqueue(vcf);
    // The overwrite question is answered Cancel, so the old content must survive.
    prompter.answers.enqueue(false);
    b.dir.write(QStringLiteral("saida.vcf"), "antigo");
    transfer.exportContacts();
    EXPECT_EQ(prompter.shown.last().kind, QStringLiteral("okcancel"));
    EXPECT_EQ(prompter.shown.last().text, PhoneBookMessages::OverwriteQuestion.arg(vcf));
    EXPECT_EQ(b.dir.read(QStringLiteral("saida.vcf")), QByteArray("antigo"));

    // Neither a .txt name nor the phone book's own file is accepted as an export target. Both get
    // the same extension error, and phone.dat stays as it was.
    const struct {
        const char *name;
        QString message;
    } refused[] = {
        {"saida.txt", Msg::UnknownExtension},
        {"phone.dat", Msg::UnknownExtension},
    };
    for (const auto &r : refused) {
        const QByteArray before = b.dir.read(QStringLiteral("phone.dat"));
        prompter.shown.clear();
        prompter.files.enqueue(b.dir.file(QLatin1String(r.name)));
        transfer.exportContacts();
        EXPECT_EQ(prompter.texts().last(), r.message) << r.name;
        EXPECT_EQ(b.dir.read(QStringLiteral("phone.dat")), before);
    }
}

TEST(ContactTransfer, BothDialogsOpenInTheDocumentsFolderWithTheContactsFilterFirst)
{
    ImportedBook b;
    ScriptedPrompter prompter;
    ContactTransfer transfer(b.book, prompter);
    // No files are queued, so both dialogs are cancelled and only recorded, which is all this test
    // needs.
    transfer.importContacts();
    transfer.exportContacts();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_EQ(prompter.shown.size(), 2);
    for (const ScriptedPrompter::Shown &dialog : prompter.shown) {
        // Neither dialog starts in the program's directory.
        EXPECT_NE(dialog.folder, b.dir.path()) << dialog.kind.toStdString();
        // The Documents folder is checked only when it exists on this machine.
        if (QFileInfo(documents).isDir())
            EXPECT_EQ(dialog.folder, documents);
        // Filters are joined by ";;", and the contacts filter covering both extensions must come
        // first.
        EXPECT_EQ(
            dialog.filter.split(QStringLiteral(";;")).first(), QStringLiteral("Contatos (*.vcf *.csv)"));
    }
}

TEST(ContactTransfer, NumbersComeInNationalAndLostCharactersAreCountedAndNamed)
{
    ImportedBook b;
    const QByteArray csv = "Nome,Telefone\n"
                           "Ana Brasil,+55 11 98123-4567\n"
                           "Bia Brasil,5511981234567\n"
                           "Caio Fixo,(11) 3333-4444\n"
                           "Joe Abroad,+1 418 656 9254\n"
                           "Jo\xF0\x9F\x98\x80\xC3\xA3o \xE2\x9C\x93,1155556666\n"
                           "\xF0\x9F\x98\x80\xF0\x9F\x98\x80,1166667777\n"
                           "S\xC3\xB3 Pa\xC3\xADs,+55\n"
                           "Longo,1234567890123456789012345678901234567890\n";
    const ImportSummary s = b.importBytes(csv, ContactFormat::Csv);
    ASSERT_TRUE(s.ok) << s.text().toStdString();
    EXPECT_EQ(s.added, 5);
    const QList<PhoneRecord> records = b.records();
    ASSERT_EQ(records.size(), 5);
    const QStringList phones = {records[0].phone(1), records[1].phone(1), records[2].phone(1),
        records[3].phone(1), records[4].phone(1)};
    // Brazilian numbers lose their leading 55 whether or not a plus is written, so Ana and Bia
    // both get 11981234567 and, having different names, are both added. The foreign number keeps
    // every digit.
    EXPECT_EQ(
        phones, (QStringList {"11981234567", "11981234567", "1133334444", "14186569254", "1155556666"}));
    // Two characters of the line-6 name fall outside Windows-1252 and are stored as "?", while the
    // accented letter is kept.
    EXPECT_EQ(records[4][PhoneRecord::Nome], QStringLiteral("Jo?ão ?"));

    // converted counts contacts that had a replacement and characters counts replaced characters:
    // here one contact and two characters.
    EXPECT_EQ(s.converted, 1);
    EXPECT_EQ(s.characters, 2);
    const QString text = s.text();
    EXPECT_TRUE(text.contains(QStringLiteral("Caracteres que a agenda não guarda, gravados como \"?\": 2")))
        << text.toStdString();
    // The summary line shows the stored name followed, in parentheses, by the characters that were
    // lost.
    EXPECT_TRUE(text.contains(QStringLiteral("  linha 6: Jo?ão ? (\U0001F600 \u2713)")))
        << text.toStdString();

    ASSERT_EQ(s.refused.size(), 3);
    EXPECT_EQ(s.refused[0].where, QStringLiteral("linha 7"));
    // A name made only of characters the book cannot keep is refused rather than stored as
    // question marks.
    EXPECT_TRUE(
        s.refused[0].text.startsWith(QStringLiteral("o nome \"\U0001F600\U0001F600\" só tem caracteres")))
        << s.refused[0].text.toStdString();
    EXPECT_EQ(s.refused[1].where, QStringLiteral("linha 8"));
    // A phone that is only the country code leaves no national number, so the row is refused.
    EXPECT_EQ(s.refused[1].text, Msg::CountryCodeOnly.arg(QStringLiteral("+55")));
    EXPECT_EQ(s.refused[2].where, QStringLiteral("linha 9"));
    // The 40-digit number is refused with its digit count in the message.
    EXPECT_TRUE(s.refused[2].text.contains(QStringLiteral("40 dígitos"))) << s.refused[2].text.toStdString();
}

TEST(ContactTransfer, AFileOfOnlyBadContactsRefusesEachAndLeavesThePhoneBookAsItWas)
{
    ImportedBook b(phoneDat({contact(QStringLiteral("Antigo"), QStringLiteral("1144445555"))}));
    const QByteArray before = b.dir.read(QStringLiteral("phone.dat"));
    QByteArray csv = "Nome,Telefone\n";
    // Ten thousand rows whose names repeat one to seven copies of the same four-byte UTF-8
    // sequence. Each has a distinct ten-digit number starting 113, and every name holds only
    // characters the book cannot keep.
    for (int i = 0; i < 10000; ++i)
        csv += QByteArray("\xF0\x9F\x98\x80").repeated(1 + i % 7) + ",11" + QByteArray::number(30000000 + i)
            + "\n";
    csv += "Quarenta," + QByteArray("1").repeated(40) + "\n";
    csv += "Pais,+55\n";
    const ImportSummary s = b.importBytes(csv, ContactFormat::Csv);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.read, 10002);
    EXPECT_EQ(s.added, 0);
    ASSERT_EQ(s.refused.size(), 10002);
    EXPECT_TRUE(s.refused[9999].text.startsWith(QStringLiteral("o nome")))
        << s.refused[9999].text.toStdString();
    EXPECT_EQ(s.refused[9999].where, QStringLiteral("linha 10001"));
    EXPECT_TRUE(s.refused[10000].text.contains(QStringLiteral("40 dígitos")));
    EXPECT_EQ(s.refused[10001].text, Msg::CountryCodeOnly.arg(QStringLiteral("+55")));
    // Even with the ListedInBox argument, the text still carries the note that the phone book is
    // unchanged, since nothing was added.
    EXPECT_TRUE(s.text(ContactTransfer::ListedInBox).contains(Msg::PhoneBookUnchanged));
    EXPECT_EQ(b.dir.read(QStringLiteral("phone.dat")), before);
}
