// The editor's contact import and export items as the user meets them: the dialog with the
// two filters, the summary box, refusals.
#include "ExchangeTestUtil.h"

#include "../PhoneBookTestUtil.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/exchange/ContactTransfer.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace {

namespace Msg = ExchangeMessages;

QString fixture(const char *name)
{
    return QStringLiteral(DUVCID_FIXTURES_DIR "/exchange/") + QLatin1String(name);
}

} // namespace

TEST(ContactTransfer, ImportShowsTheSummaryAndTheNewCount)
{
    ImportedBook b(phoneDat({contact(QStringLiteral("Antigo"), QStringLiteral("1144445555"))}));
    ScriptedPrompter prompter;
    ContactTransfer transfer(b.book, prompter);
    int shown = 0;
    transfer.showCurrentRecord = [&] { ++shown; };
    prompter.files.enqueue(fixture("rfc2426-two-cards.vcf"));
    transfer.importContacts();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[0].kind, QStringLiteral("open"));
    EXPECT_EQ(prompter.shown[0].text, Msg::ImportDialogTitle);
    EXPECT_EQ(prompter.shown[1].kind, QStringLiteral("message"));
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Information);
    EXPECT_EQ(prompter.shown[1].text,
        QStringLiteral("Contatos lidos: 2\nAdicionados à agenda: 2\n"
                       "Ignorados por já estarem na agenda (mesmo nome e telefone): 0\n"
                       "Contatos com caracteres trocados por \"?\" (fora do Windows-1252): 0\nRecusados: 0"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(b.book.state.RecordCount, 3);

    // A file with refused contacts: the box has the exclamation icon and names them.
    prompter.shown.clear();
    prompter.files.enqueue(fixture("bad-rows.csv"));
    transfer.importContacts();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(prompter.shown[1].icon, Prompter::Icon::Exclamation);
    EXPECT_TRUE(prompter.shown[1].text.contains(QStringLiteral("  linha 3: ") + Msg::NoName));

    // Cancel: nothing else happens.
    prompter.shown.clear();
    transfer.importContacts();
    EXPECT_EQ(prompter.texts(), QStringList {Msg::ImportDialogTitle});
}

TEST(ContactTransfer, ImportOfAFileWithoutExtensionLooksAtItsContent)
{
    ImportedBook b;
    b.dir.write(QStringLiteral("contatos"), TempAppDir::fixture(QStringLiteral("exchange/only-email.vcf")));
    ScriptedPrompter prompter;
    ContactTransfer transfer(b.book, prompter);
    prompter.files.enqueue(b.dir.file(QStringLiteral("contatos")));
    transfer.importContacts();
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
    EXPECT_EQ(prompter.texts().last(), Msg::Exported.arg(1).arg(vcf));
    EXPECT_TRUE(b.dir.read(QStringLiteral("saida.vcf")).contains("\r\nTEL:1133334444\r\n"));

    // An existing file is replaced only after OK.
    prompter.shown.clear();
    prompter.files.enqueue(vcf);
    prompter.answers.enqueue(false);
    b.dir.write(QStringLiteral("saida.vcf"), "antigo");
    transfer.exportContacts();
    EXPECT_EQ(prompter.shown.last().kind, QStringLiteral("okcancel"));
    EXPECT_EQ(prompter.shown.last().text, PhoneBookMessages::OverwriteQuestion.arg(vcf));
    EXPECT_EQ(b.dir.read(QStringLiteral("saida.vcf")), QByteArray("antigo"));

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
