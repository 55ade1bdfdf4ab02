// The phone book on the office's server as the windows show it: desk A is the real main window
// with its editor, desk B a phone book with an editor of its own on the same database. Another
// desk's save is shown, a save over it is refused with the reload offer, a deleted contact is
// not revived, a new card is not written over a contact added meanwhile, and a server down is
// said in the status bar and in the refused save.
#include "../../phonebook/PhoneBookTestUtil.h"
#include "../../phonedb/StoreTestSupport.h"
#include "MainWindowFixture.h"
#include "app/AppMessages.h"
#include "phonebook/PhoneListModel.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "phonedb/DatabaseSettings.h"
#include "phonedb/DatabaseStoreMessages.h"
#include "settings/LiveSettings.h"
#include "support/HeldPort.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;

// Desk B: its own phone book on the database and its own editor, following other desks as
// the main window makes an editor follow.
struct OtherDesk {
    explicit OtherDesk(const DatabaseParams &params)
        : book(dir.path(), std::make_unique<DatabasePhoneBookStore>(params))
    {
        EXPECT_TRUE(book.open()) << qPrintable(book.errorString());
        book.GeraRef();
        editor = std::make_unique<Cidcadastro>(book, settings, prompter, dialogs);
        book.setStoreNotice([this] { editor->followStore(); });
        editor->Cadastro_Click();
    }
    ~OtherDesk() { book.setStoreNotice({}); }
    TempAppDir dir;
    PhoneBook book;
    LiveSettings settings;
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    std::unique_ptr<Cidcadastro> editor;
};

class SharedPhoneBookWindows : public MainWindowFixture
{
protected:
    // Desk A on a fresh database (of server when given) holding the contacts, and what
    // handEdit then does to the table.
    void start(const QByteArray &content, PostgresServer *server = nullptr, const QString &handEdit = {})
    {
        params = freshDatabase(server);
        this->server = server ? server : PostgresServer::shared();
        DatabasePhoneBookStore seed(params, false);
        ASSERT_TRUE(seed.replace(content)) << qPrintable(seed.errorString());
        if (!handEdit.isEmpty())
            ASSERT_NE(stored(handEdit), "psql failed") << qPrintable(this->server->errorString());
        ASSERT_TRUE((DatabaseSettings {DatabaseSettings::Store::Server, params}).save());
        startWindow();
        window->Cadastro_Click();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<Cidcadastro *>(w); editor && editor->isVisible())
                a = editor;
        ASSERT_NE(a, nullptr);
        prompter.shown.clear();
    }
    QLabel *panel() const { return window->findChild<QLabel *>(QStringLiteral("PhoneBookServer")); }
    QString stored(const QString &sql) const
    {
        const std::optional<QByteArray> out = server->psql(params.database, sql);
        return out ? QString::fromUtf8(*out).trimmed() : QStringLiteral("psql failed");
    }
    QString storedNames() const { return stored("SELECT string_agg(nome, ',' ORDER BY id) FROM contacts"); }
    // Desk A has heard of a change made elsewhere since before.
    bool heardSince(quint64 before)
    {
        return waitFor([&] { return state->phoneBook.store().changeCount() != before; });
    }

    DatabaseParams params;
    PostgresServer *server = nullptr;
    Cidcadastro *a = nullptr; // desk A's editor
};

TEST_F(SharedPhoneBookWindows, AnotherDesksSaveIsShownAndASaveOverItOffersTheReload)
{
    // A row typed in by hand with a tab in the name: counted in the panel's tip.
    start(phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}), nullptr,
        "INSERT INTO contacts (nome) VALUES (E'TAB\\tX')");
    OtherDesk b(params);
    ASSERT_EQ(a->box(F::Nome)->text(), "ANA");
    // Connected by the editor, or at start away from the window: told with the index's notice.
    EXPECT_TRUE(waitFor([&] { return panel()->text() == AppMessages::PhoneBookServerUp; }))
        << qPrintable(panel()->text());
    EXPECT_TRUE(panel()->isVisibleTo(window.get()));
    EXPECT_TRUE(waitFor([&] { return panel()->toolTip().contains(AppMessages::PhoneBookBadRows.arg(1)); }))
        << qPrintable(panel()->toolTip());

    // B saves ANA: A's editor, untouched, shows B's version.
    b.editor->box(F::Contato)->setText("de B");
    b.editor->Salvar_Click();
    ASSERT_TRUE(waitFor([&] { return a->box(F::Contato)->text() == "de B"; }));
    EXPECT_FALSE(a->hasUnsavedEdits());

    // A types while B saves again: A's typing stays on screen and its save is refused.
    a->box(F::Contato)->setText("de A");
    const quint64 before = state->phoneBook.store().changeCount();
    b.editor->box(F::Bairro)->setText("Centro");
    b.editor->box(F::Contato)->setText("de B outra vez");
    b.editor->Salvar_Click();
    ASSERT_TRUE(heardSince(before));
    EXPECT_EQ(a->box(F::Contato)->text(), "de A");

    prompter.choices.enqueue(1); // Cancelar
    a->Salvar_Click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, "choice");
    EXPECT_EQ(prompter.shown[0].text, DatabaseStoreMessages::ChangedElsewhere);
    EXPECT_EQ(prompter.shown[0].buttons,
        QStringList({PhoneBookMessages::ReloadButton, PhoneBookMessages::CancelButton}));
    EXPECT_EQ(prompter.shown[0].escapeButton, 1);
    EXPECT_EQ(a->box(F::Contato)->text(), "de A") << "the typing is kept";
    EXPECT_TRUE(a->hasUnsavedEdits());
    EXPECT_EQ(
        stored("SELECT bairro || '/' || contato FROM contacts WHERE nome = 'ANA'"), "Centro/de B outra vez");

    // Leaving for another contact tries the save again: refused again, nothing overwritten.
    prompter.choices.enqueue(1);
    a->openRecord(2);
    EXPECT_EQ(a->box(F::Nome)->text(), "ANA");
    EXPECT_EQ(stored("SELECT contato FROM contacts WHERE nome = 'ANA'"), "de B outra vez");

    // Reloaded, A sees all of B's version and its own change goes on top of it.
    prompter.choices.enqueue(0); // Recarregar
    a->Salvar_Click();
    EXPECT_EQ(a->box(F::Contato)->text(), "de B outra vez");
    EXPECT_EQ(a->box(F::Bairro)->text(), "Centro");
    EXPECT_FALSE(a->hasUnsavedEdits());
    a->box(F::Contato)->setText("de A");
    a->Salvar_Click();
    EXPECT_EQ(prompter.shown.size(), 3) << "no more questions";
    EXPECT_EQ(stored("SELECT bairro || '/' || contato FROM contacts WHERE nome = 'ANA'"), "Centro/de A");
    EXPECT_TRUE(waitFor([&] { return b.editor->box(F::Contato)->text() == "de A"; }));
}

TEST_F(SharedPhoneBookWindows, ADeletedContactIsNotRevivedAndANewCardGoesAfterContactsAddedMeanwhile)
{
    start(phoneDat({contact("ANA", "1111"), contact("BIA", "2222")}));
    OtherDesk b(params);
    a->openRecord(2);
    a->box(F::Contato)->setText("de A");
    a->mnu_List_Click();
    ASSERT_NE(a->listing(), nullptr);
    ASSERT_EQ(a->listing()->model()->rowCount({}), 2);

    ASSERT_TRUE(b.book.deleteRecord(2));
    ASSERT_TRUE(waitFor([&] { return a->listing()->model()->rowCount({}) == 1; })) << "the listing follows";
    prompter.choices.enqueue(1); // Cancelar
    a->Salvar_Click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, DatabaseStoreMessages::DeletedElsewhere);
    EXPECT_EQ(a->box(F::Contato)->text(), "de A");
    EXPECT_EQ(storedNames(), "ANA");
    prompter.choices.enqueue(0); // Recarregar: the contact left is shown
    a->Salvar_Click();
    EXPECT_EQ(a->box(F::Nome)->text(), "ANA");
    EXPECT_FALSE(a->hasUnsavedEdits());

    // A types a new contact while B adds one: A's is stored after B's, not over it.
    a->Novo_Click();
    a->box(F::Nome)->setText("CAIO");
    const quint64 before = state->phoneBook.store().changeCount();
    PhoneRecord dani = contact("DANI", "4444");
    ASSERT_TRUE(b.book.saveRecord(b.book.state.RecordCount + 1, dani));
    ASSERT_TRUE(heardSince(before));
    // The notice comes as the change is counted; the new card's number follows on the same turn.
    EXPECT_TRUE(waitFor([&] { return a->DisplayReg1()->text() == "3"; }))
        << a->DisplayReg1()->text().toStdString();
    EXPECT_EQ(a->box(F::Nome)->text(), "CAIO");
    a->Salvar_Click();
    EXPECT_EQ(prompter.shown.size(), 2) << "no question";
    EXPECT_EQ(storedNames(), "ANA,DANI,CAIO");
}

TEST_F(SharedPhoneBookWindows, AServerDownIsShownAndRefusesTheSaveUntilItIsBack)
{
    PostgresServer own; // stopped below: not the shared one
    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    start(phoneDat({contact("ANA", "1111")}), &own);
    a->box(F::Contato)->setText("fora do ar");

    own.stop();
    ASSERT_TRUE(waitFor([&] { return !state->phoneBook.storeAvailable(); }));
    EXPECT_TRUE(waitFor([&] {
        return panel()->text() == AppMessages::PhoneBookServerDown.arg(params.describe());
    })) << qPrintable(panel()->text());
    EXPECT_TRUE(panel()->toolTip().contains(AppMessages::PhoneBookServerDownTip));
    a->Salvar_Click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, "message");
    EXPECT_EQ(prompter.shown[0].text, DatabaseStoreMessages::Unreachable.arg(params.describe()));
    EXPECT_EQ(a->box(F::Contato)->text(), "fora do ar");
    EXPECT_TRUE(a->hasUnsavedEdits());

    ASSERT_TRUE(own.start()) << qPrintable(own.errorString());
    ASSERT_TRUE(waitFor([&] { return state->phoneBook.storeAvailable(); }));
    EXPECT_TRUE(waitFor([&] { return panel()->text() == AppMessages::PhoneBookServerUp; }));
    EXPECT_EQ(a->box(F::Contato)->text(), "fora do ar") << "the typing survives the outage";
    a->Salvar_Click();
    EXPECT_EQ(prompter.shown.size(), 1) << qPrintable(prompter.shown.last().text);
    EXPECT_EQ(stored("SELECT contato FROM contacts WHERE nome = 'ANA'"), "fora do ar");
    EXPECT_FALSE(a->hasUnsavedEdits());
}

// The window comes up before the server has said a word: the status says it is being reached,
// and the server's answer turns it to connected.
TEST_F(SharedPhoneBookWindows, AtStartThePanelSaysTheServerIsBeingReachedUntilItAnswers)
{
    params = freshDatabase();
    server = PostgresServer::shared();
    {
        DatabasePhoneBookStore seed(params, false);
        ASSERT_TRUE(seed.replace(phoneDat({contact("ANA", "1111")}))) << qPrintable(seed.errorString());
    }
    HeldPort held(params.port);
    ASSERT_NE(held.port(), 0);
    DatabaseParams through = params;
    through.port = held.port();
    ASSERT_TRUE((DatabaseSettings {DatabaseSettings::Store::Server, through}).save());
    startWindow();
    EXPECT_EQ(panel()->text(), AppMessages::PhoneBookServerConnecting);
    EXPECT_TRUE(panel()->toolTip().contains(AppMessages::PhoneBookServerConnectingTip));

    held.release();
    EXPECT_TRUE(waitFor([&] { return panel()->text() == AppMessages::PhoneBookServerUp; }))
        << qPrintable(panel()->text());
    EXPECT_FALSE(panel()->toolTip().contains(AppMessages::PhoneBookServerConnectingTip));
    stopWindow();
}

} // namespace
