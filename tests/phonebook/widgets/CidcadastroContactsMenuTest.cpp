// The editor's menu entries for vCard and CSV: where they sit, and that they work for every
// user level like the other transfers of "Arquivo da Agenda".
#include "../PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// Collects the entries of every top-level menu titled "Arquivo da Agenda", with each separator as
// "-". With no such menu the list is empty.
QStringList arquivoEntries(Cidcadastro &editor)
{
    QStringList names;
    for (QAction *menuAction : editor.menuBar()->actions()) {
        if (menuAction->text() != QStringLiteral("Arquivo da Agenda"))
            continue;
        for (QAction *a : menuAction->menu()->actions())
            names.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    return names;
}

} // namespace

// A Junior user is set on purpose: the import and export actions must still run at that level.
TEST(CidcadastroContactsMenu, ImportAndExportSitBesideTheOtherTransfersAndWorkForEveryLevel)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact(QStringLiteral("ANA"), QStringLiteral("1133334444"))}));
    PhoneBook book(dir.path());
    book.open();
    LiveSettings settings;
    settings.CbUser = UserLevel::Junior;
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    Cidcadastro editor(book, settings, prompter, dialogs);

    // "Importar " is compared with its trailing space, exactly as the menu shows it.
    EXPECT_EQ(arquivoEntries(editor),
        (QStringList {QStringLiteral("Ler backup"), QStringLiteral("Salvar backup"), QStringLiteral("-"),
            QStringLiteral("Importar "), QStringLiteral("Exportar"), ExchangeMessages::ImportMenu,
            ExchangeMessages::ExportMenu, QStringLiteral("-"), QStringLiteral("Imprimir Agenda")}));

    prompter.files.enqueue(QStringLiteral(DUVCID_FIXTURES_DIR "/exchange/rfc2426-two-cards.vcf"));
    editor.findChild<QAction *>(QStringLiteral("ImportContacts"))->trigger();
    // The file chosen through the prompter is followed by two prompts; the second is the import
    // summary.
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(
        prompter.shown[1].text.startsWith(QStringLiteral("Contatos lidos: 2\nAdicionados à agenda: 2")));
    // One contact from phone.dat plus the two imported cards gives a total of 3.
    EXPECT_EQ(editor.DisplayReg2()->text(), QStringLiteral("3"));

    prompter.shown.clear();
    prompter.files.enqueue(dir.file(QStringLiteral("agenda.csv")));
    editor.findChild<QAction *>(QStringLiteral("ExportContacts"))->trigger();
    // The confirmation gives the number exported, 3, and the path written.
    EXPECT_EQ(prompter.texts().last(),
        ExchangeMessages::Exported.arg(3).arg(dir.file(QStringLiteral("agenda.csv"))));
    // Rows follow CRLF line ends, and an imported contact appears as a row's first field.
    EXPECT_TRUE(dir.read(QStringLiteral("agenda.csv")).contains("\r\nTim Howes,"));
}
