/*
 * Drives the Cidcadastro contact editor through its public slots and through key events sent
 * straight to its widgets, with phone.dat written into a temporary app directory, then checks both
 * what the widgets show and what was stored. The Editor fixture writes the records, opens the
 * PhoneBook and calls GeraRef before it builds the editor, so each test calls open before it
 * touches editor. Saves are checked by rereading records through the book or by comparing the raw
 * file bytes. Message boxes are caught by a ScriptedPrompter, whose queued choices answer the
 * questions in order. The settings object is live, so changing the user level partway through a
 * test applies to the next action.
 */
#include "phonebook/widgets/Cidcadastro.h"
#include "../PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneListModel.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"
#include "support/ScriptedPrompter.h"
#include "support/StoredNames.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;

// Sends the press and then its release to the widget directly, so its key handlers see the pair
// without the window being shown or focused.
void press(QWidget *w, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

void type(QWidget *w, const QString &text)
{
    // Letters and digits go with their upper-case key code, as a keyboard reports them. Any other
    // character goes as Qt::Key_unknown and reaches the widget only through the event text; for
    // example '-' and ' ' arrive this way.
    for (QChar c : text)
        press(w, c.isDigit() || c.isLetter() ? c.toUpper().unicode() : Qt::Key_unknown, QString(c));
}

class Editor : public ::testing::Test
{
protected:
    // Replaces phone.dat and builds a new editor over the reopened book. The commit test calls it
    // once per pass, after editor.reset().
    void open(std::initializer_list<PhoneRecord> records)
    {
        dir.write("phone.dat", phoneDat(records));
        book.open();
        book.GeraRef();
        editor = std::make_unique<Cidcadastro>(book, settings, prompter, dialogs);
    }
    QString shownName() const { return editor->box(F::Nome)->text(); }
    // The stored names, comma-joined in record order, as read from the file in the directory, e.g.
    // "ANA,BIA,Zeca".
    QString names() const { return storedNames(dir.path()); }

    TempAppDir dir;
    // Declared after dir, so dir is already built when its path is handed to the PhoneBook;
    // members are initialised in declaration order.
    PhoneBook book {dir.path()};
    LiveSettings settings;
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    // Held by pointer so open can rebuild it and a test can drop it before reopening.
    std::unique_ptr<Cidcadastro> editor;
};

TEST_F(Editor, NavigationWrapsAndShowsCounters)
{
    open({contact("ANA"), contact("BIA"), contact("CAIO")});
    EXPECT_EQ(shownName(), "ANA");
    EXPECT_EQ(editor->DisplayReg1()->text(), "1");
    EXPECT_EQ(editor->DisplayReg2()->text(), "3");
    // With three records, Anterior from record 1 goes to record 3, and DisplayReg2 keeps showing
    // the count.
    editor->Anterior_Click();
    EXPECT_EQ(shownName(), "CAIO") << "Anterior on the first wraps to the last";
    editor->Proximo_Click();
    EXPECT_EQ(shownName(), "ANA") << "Próximo on the last wraps to the first";
    editor->Proximo_Click();
    EXPECT_EQ(editor->DisplayReg1()->text(), "2");
    EXPECT_EQ(prompter.shown.size(), 0);
}

TEST_F(Editor, MovingAwaySavesEditsButNeverAnEmptyName)
{
    open({contact("ANA"), contact("BIA")});
    editor->box(F::Cidade)->setText("Olinda");
    editor->obs()->setPlainText("linha 1\nlinha 2");
    editor->Proximo_Click();
    EXPECT_EQ(book.readRecord(1)[F::Cidade], "Olinda");
    EXPECT_EQ(book.readRecord(1)[F::Obs], "linha 1\r\nlinha 2");

    // The notes hold 500 bytes, each line break stored as CR LF.
    editor->ShowCurrentRecord();
    // 498 'x' plus one line break stored as CR LF make 500 bytes, so the trailing "ab" has no room
    // and is cut, while the break stays.
    editor->obs()->setPlainText(QString(498, 'x') + "\nab");
    EXPECT_EQ(editor->obs()->toPlainText(), QString(498, 'x') + "\n");
    editor->Anterior_Click();
    // The note was saved with its break as CR LF when Anterior left record 2.
    EXPECT_EQ(book.readRecord(2)[F::Obs], QString(498, 'x') + "\r\n");

    // Raw bytes are compared, so any write at all, even a rewrite of the same record, would show
    // up.
    const QByteArray before = dir.read("phone.dat");
    editor->box(F::Nome)->clear();
    editor->box(F::Cidade)->setText("Recife");
    editor->Anterior_Click();
    EXPECT_EQ(dir.read("phone.dat"), before) << "a contact whose name was cleared is left as stored";
}

TEST_F(Editor, NewContactIsAppendedOnlyWithAName)
{
    open({contact("ANA"), contact("BIA")});
    // Novo moves to number count+1, here 3, without writing anything; leaving that card with no
    // name throws it away.
    editor->Novo_Click();
    EXPECT_EQ(editor->DisplayReg1()->text(), "3");
    editor->Anterior_Click();
    EXPECT_EQ(names(), "ANA,BIA") << "Novo without a name writes nothing";
    EXPECT_EQ(shownName(), "BIA");

    editor->Novo_Click();
    type(editor->box(F::Nome), "Zeca");
    editor->Proximo_Click();
    EXPECT_EQ(names(), "ANA,BIA,Zeca");
    EXPECT_EQ(book.state.RecordCount, 3);
    // After the append the count is 3, so Próximo from record 3 wraps to record 1.
    EXPECT_EQ(shownName(), "ANA") << "wrap from the new last position";
}

TEST_F(Editor, DeleteAsksAndShowsTheFollowingContact)
{
    open({contact("A"), contact("B"), contact("C"), contact("D"), contact("E")});
    // Record 3 is C. After C is deleted, D becomes number 3 and the count drops from 5 to 4.
    book.state.CurrentRecord = 3;
    editor->ShowCurrentRecord();
    editor->ApagaR_Click(); // Enter presses the default button
    // No choice was queued, so the question ended on its default answer and all five names remain.
    EXPECT_EQ(names(), "A,B,C,D,E");
    const ScriptedPrompter::Shown asked = prompter.shown.last();
    EXPECT_EQ(asked.kind, "choice");
    EXPECT_EQ(asked.text, PhoneBookMessages::DeleteQuestion + "\n\nC (registro 3)") << "names the contact";
    EXPECT_EQ(asked.buttons, (QStringList {"Sim", QString::fromUtf8("Não")}));
    EXPECT_EQ(asked.defaultButton, 1) << "\"Não\" is the default";
    EXPECT_EQ(asked.escapeButton, 1);
    // Choice 0 is the first button, "Sim", for the next question.
    prompter.choices.enqueue(0);
    editor->ApagaR_Click();
    EXPECT_EQ(names(), "A,B,D,E");
    EXPECT_EQ(shownName(), "D");
    EXPECT_EQ(editor->DisplayReg1()->text(), "3");
    EXPECT_EQ(editor->DisplayReg2()->text(), "4");
}

TEST_F(Editor, JuniorIsRefusedEveryGuardedAction)
{
    open({contact("ANA"), contact("BIA")});
    // Set after the editor is built; the live settings still guard every action that follows.
    settings.CbUser = UserLevel::Junior;
    editor->box(F::Cidade)->setText("Olinda");
    const QByteArray before = dir.read("phone.dat");
    int printRequests = 0;
    QObject::connect(editor.get(), &Cidcadastro::printPhoneBookRequested, [&] { ++printRequests; });
    QObject::connect(editor.get(), &Cidcadastro::printCardRequested, [&] { ++printRequests; });
    // Each guarded action, closing included, must show exactly one NoPermission warning and leave
    // the file, the current record and both print signals untouched.
    const std::pair<const char *, std::function<void()>> actions[] = {
        {"Anterior", [&] { editor->Anterior_Click(); }},
        {"Próximo", [&] { editor->Proximo_Click(); }},
        {"Novo", [&] { editor->Novo_Click(); }},
        {"Apagar", [&] { editor->ApagaR_Click(); }},
        {"Pesquisar", [&] { editor->Pesquisar_Click(); }},
        {"Imprimir Agenda", [&] { editor->Imprime1_Click(); }},
        {"Imprimir Ficha", [&] { editor->prt_ficha_Click(); }},
        {"Agenda", [&] { editor->Cadastro_Click(); }},
        {"closing", [&] { editor->close(); }},
    };
    for (const auto &[name, run] : actions) {
        SCOPED_TRACE(name);
        prompter.shown.clear();
        run();
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].text, UserLevel::NoPermission);
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Exclamation);
        EXPECT_EQ(dir.read("phone.dat"), before);
        EXPECT_EQ(book.state.CurrentRecord, 1);
    }
    EXPECT_EQ(printRequests, 0);
    // The refused Agenda action did not show the window.
    EXPECT_FALSE(editor->isVisible());

    // Back at Senior, the same card print goes through and emits printCardRequested once.
    settings.CbUser = UserLevel::Senior;
    editor->prt_ficha_Click();
    EXPECT_EQ(printRequests, 1);
}

TEST_F(Editor, PhoneBoxesTakeDigitsOnly)
{
    open({makeRecord({{F::Nome, "ANA"}, {F::LFone2, "11-2222"}})});
    QLineEdit *fone1 = editor->box(F::LFone1);
    // Of "1a-2 3x", only 1, 2 and 3 are kept; the letters, the hyphen and the space are dropped.
    type(fone1, "1a-2 3x");
    EXPECT_EQ(fone1->text(), "123");
    press(fone1, Qt::Key_Backspace);
    EXPECT_EQ(fone1->text(), "12");
    // insert goes around key events, yet the pasted text is still filtered, so "9 9-9" adds only
    // "999".
    fone1->insert("9 9-9"); // what a paste does
    EXPECT_EQ(fone1->text(), "12999");

    QLineEdit *fone2 = editor->box(F::LFone2);
    // end(false) puts the cursor after the stored text without selecting it, so typing appends
    // after "11-2222".
    fone2->end(false);
    type(fone2, "3b");
    EXPECT_EQ(fone2->text(), "11-22223") << "a stored hyphen stays; only new characters are checked";

    // The phone search box filters the same way, "(81) 3333" becoming "813333"; the name search
    // box and Nome keep every character.
    type(editor->FoneSearch(), "(81) 3333");
    EXPECT_EQ(editor->FoneSearch()->text(), "813333");
    type(editor->NomeSearch(), "José 2");
    EXPECT_EQ(editor->NomeSearch()->text(), "José 2");
    type(editor->box(F::Nome), "-x");
    EXPECT_EQ(shownName(), "ANA-x");

    // Tab into a box selects its number; a stray character must not wipe it.
    fone1->selectAll();
    // A refused character leaves the selected number and its selection as they were.
    type(fone1, "-");
    EXPECT_EQ(fone1->text(), "12999");
    EXPECT_TRUE(fone1->hasSelectedText());
    // An accepted digit replaces the whole selection.
    type(fone1, "7");
    EXPECT_EQ(fone1->text(), "7");
}

TEST_F(Editor, NotesTakeWhatFitsWhereTypedAndKeepTheirEnd)
{
    open({contact("ANA")});
    QPlainTextEdit *obs = editor->findChild<QPlainTextEdit *>("obs");
    ASSERT_NE(obs, nullptr);
    // 249 + 2 for the break as CR LF + 248 + 1 = 500 bytes, exactly full.
    const QString full = QString(249, u'a') + u'\n' + QString(248, u'z') + u'!'; // 500 bytes: CR LF
    obs->setPlainText(full);
    EXPECT_EQ(obs->toPlainText(), full);

    QTextCursor cursor = obs->textCursor();
    cursor.setPosition(10);
    obs->setTextCursor(cursor);
    type(obs, "X");
    EXPECT_EQ(obs->toPlainText(), full) << "a full note refuses what is typed into its middle";
    // The cursor stays where the refused key was typed.
    EXPECT_EQ(obs->textCursor().position(), 10);

    cursor.setPosition(5);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    obs->setTextCursor(cursor);
    obs->insertPlainText("12345"); // a paste over three characters: two more than fit
    // Replacing three characters frees 3 bytes, so "123" fits and "45" is dropped; the text from
    // position 8 on keeps its place after the insert.
    EXPECT_EQ(obs->toPlainText(), full.left(5) + "123" + full.mid(8));

    obs->setPlainText(QString(600, u'b')); // not typed: its beginning is kept
    EXPECT_EQ(obs->toPlainText(), QString(500, u'b'));

    // A huge paste with line breaks: 6 bytes are taken, 494 left, "x\n" takes 3 of them.
    obs->setPlainText("abcdef");
    cursor = obs->textCursor();
    cursor.setPosition(3);
    obs->setTextCursor(cursor);
    obs->insertPlainText(QString("x\n").repeated(100000));
    // 494 / 3 gives 164 whole "x\n" pairs using 492 bytes. Of the 2 bytes left, one more "x" takes
    // 1 but its break would need 2, so 1 byte stays free and "def" follows.
    EXPECT_EQ(obs->toPlainText(), "abc" + QString("x\n").repeated(164) + "x" + "def");
}

TEST_F(Editor, EnterMovesTheFocusAsTheFormSays)
{
    open({contact("ANA")});
    editor->show();
    // Each pair is the box Enter is pressed in and the box that must get focus. Homepage keeps the
    // focus, and LFone6 wraps round to Nome.
    const std::pair<F, F> moves[] = {
        {F::Nome, F::Contato},
        {F::Iest, F::Divers},
        {F::Divers, F::Homepage},
        {F::Homepage, F::Homepage},
        {F::Mail1, F::Mail2},
        {F::Mail2, F::LFone1},
        {F::LFone3, F::LFone4},
        {F::LFone6, F::Nome},
    };
    for (const auto &[from, to] : moves) {
        SCOPED_TRACE(PhoneRecord::fieldName(from).toStdString());
        editor->box(from)->setFocus();
        press(editor->box(from), Qt::Key_Return, "\r");
        EXPECT_EQ(editor->focusWidget(), editor->box(to));
        // Enter moves the focus and leaves no CR in a one-line box.
        EXPECT_FALSE(editor->box(from)->text().contains(u'\r'));
    }
    editor->obs()->setFocus();
    press(editor->obs(), Qt::Key_Return, "\r");
    EXPECT_EQ(editor->obs()->toPlainText(), "\n") << "Enter starts a new line in obs";
}

TEST_F(Editor, SearchListsMatchesAndOpensThem)
{
    open(
        {contact("Padaria Central", "33334444"), contact("Oficina", "5555"), contact("Padaria Sul", "2222")});
    // The match ignores case: "padaria" finds both Padaria contacts, listed in record order.
    type(editor->NomeSearch(), "padaria");
    press(editor->NomeSearch(), Qt::Key_Return, "\r");
    ASSERT_EQ(editor->Resultado()->count(), 2);
    EXPECT_EQ(editor->Resultado()->item(1)->text(), "Padaria Sul");
    // Takes the row of the result list, not a record number.
    editor->Resultado_Click(1);
    EXPECT_EQ(shownName(), "Padaria Sul");

    editor->NomeSearch()->setText("nada");
    editor->Pesquisar_Click();
    EXPECT_EQ(editor->Resultado()->count(), 0);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, PhoneBookMessages::NothingFound);
    // NothingFound is shown with no icon, unlike the NoPermission warning.
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::None);
}

TEST_F(Editor, EditsOnScreenAreCommittedBeforeAnotherContactIsShownOrTheBookPrinted)
{
    // Four ways of leaving the card: a call row, a search result, a listing row, and printing the
    // whole book. Each must first save the card's edits.
    const std::pair<const char *, std::function<void(Cidcadastro &)>> actions[] = {
        {"call row", [](Cidcadastro &e) { e.ListView1_ItemClick("5555"); }},
        {"search result",
            [](Cidcadastro &e) {
                e.NomeSearch()->setText("BIA");
                e.Pesquisar_Click();
                e.Resultado_Click(0);
            }},
        {"listing row",
            [](Cidcadastro &e) {
                e.mnu_List_Click();
                e.listing()->ListView1_ItemClick(1);
            }},
        {"Imprimir Agenda", [](Cidcadastro &e) { e.Imprime1_Click(); }},
    };
    for (const auto &[name, run] : actions) {
        SCOPED_TRACE(name);
        // Each pass rebuilds the file and the editor, because the first half of the pass saves
        // Olinda into record 1.
        open({contact("ANA", "33334444"), contact("BIA", "5555")});
        int printRequests = 0;
        // Checked at the moment of emission, so the saved city must already be in the file when
        // the print is asked for.
        QObject::connect(editor.get(), &Cidcadastro::printPhoneBookRequested, [&] {
            // The printout reads phone.dat: the edit is there by then.
            EXPECT_EQ(book.readRecord(1)[F::Cidade], "Olinda");
            ++printRequests;
        });
        editor->Cadastro_Click();
        editor->box(F::Cidade)->setText("Olinda");
        EXPECT_TRUE(editor->showsUnsavedEdits());
        run(*editor);
        EXPECT_EQ(book.readRecord(1)[F::Cidade], "Olinda");
        EXPECT_EQ(names(), "ANA,BIA");
        EXPECT_EQ(printRequests, name == std::string("Imprimir Agenda") ? 1 : 0);

        // A cleared name is never stored: the user is asked for one, and without it the
        // editor stays on the card with its edits.
        book.state.CurrentRecord = 1;
        editor->ShowCurrentRecord();
        const QByteArray before = dir.read("phone.dat");
        editor->box(F::Nome)->clear();
        prompter.shown.clear();
        run(*editor);
        EXPECT_EQ(dir.read("phone.dat"), before);
        EXPECT_EQ(prompter.texts(), QStringList {PhoneBookMessages::AskName});
        EXPECT_EQ(editor->box(F::Cidade)->text(), "Olinda");
        EXPECT_TRUE(editor->hasUnsavedEdits());
        // The print count is still 1: with no name given, the book print is not requested.
        EXPECT_EQ(printRequests, name == std::string("Imprimir Agenda") ? 1 : 0);
        // Dropped before the next pass so its signal connections and state do not carry over into
        // the next open.
        editor.reset();
    }

    // A new contact typed on screen is appended before the call row shows another one.
    open({contact("ANA", "33334444")});
    editor->Cadastro_Click();
    editor->Novo_Click();
    editor->box(F::Nome)->setText("Novo Cliente");
    // The call number is ANA's, so the new card is appended as record 2 first and then ANA is
    // shown.
    editor->ListView1_ItemClick("33334444");
    EXPECT_EQ(names(), "ANA,Novo Cliente");
    EXPECT_EQ(shownName(), "ANA");
    EXPECT_FALSE(editor->showsUnsavedEdits());
}

TEST_F(Editor, SearchAreaIsEmptyWhenTheWindowOpensAgain)
{
    open({contact("Padaria Central", "33334444"), contact("Oficina", "5555")});
    editor->Cadastro_Click();
    editor->NomeSearch()->setText("padaria");
    editor->FoneSearch()->setText("5555");
    editor->Pesquisar_Click();
    ASSERT_EQ(editor->Resultado()->count(), 2);
    // Closing and reopening with Cadastro_Click must clear both search boxes and the result list.
    editor->close();
    editor->Cadastro_Click();
    EXPECT_EQ(editor->NomeSearch()->text(), "");
    EXPECT_EQ(editor->FoneSearch()->text(), "");
    EXPECT_EQ(editor->Resultado()->count(), 0);
    editor->Resultado_Click(0); // nothing left to open
    EXPECT_EQ(shownName(), "Padaria Central");
}

TEST_F(Editor, CallClickOpensTheContactOrANewOneWithTheNumber)
{
    open({contact("ANA", "33334444"), contact("BIA", "5555")});
    // The call number ends in ANA's stored 33334444, so ANA's card opens and the window is shown.
    editor->ListView1_ItemClick("8133334444");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(shownName(), "ANA");

    // With no match, a new card number 3 opens with the number in LFone1 and focus on Nome, and
    // book.state.PrefillPhone1 is back to 0.
    editor->ListView1_ItemClick("81999998888");
    EXPECT_EQ(shownName(), "");
    EXPECT_EQ(editor->box(F::LFone1)->text(), "81999998888");
    EXPECT_EQ(editor->DisplayReg1()->text(), "3");
    EXPECT_EQ(editor->focusWidget(), editor->box(F::Nome));
    EXPECT_EQ(book.state.PrefillPhone1, 0);
    type(editor->box(F::Nome), "Novo Cliente");
    // Closing saves the typed card as record 3.
    editor->close();
    EXPECT_EQ(book.readRecord(3)[F::LFone1], "81999998888");
    EXPECT_EQ(book.lookupName("81999998888"), "Novo Cliente") << "closing rebuilds the index";
}

TEST_F(Editor, ACallClickAfterADeleteOpensTheCallersContactAndItKeepsTheNotes)
{
    open({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO", "3333")});
    editor->show();
    prompter.choices.enqueue(0); // "Sim" to the delete question
    // Deleting ANA, the first record, renumbers BIA to 1 and CAIO to 2.
    editor->ApagaR_Click();
    ASSERT_EQ(names(), "BIA,CAIO");

    // The call must open CAIO, now record 2, not whatever record 3 was before the delete.
    editor->ListView1_ItemClick("993333");
    EXPECT_EQ(shownName(), "CAIO");
    editor->obs()->setPlainText("ligar de volta");
    editor->Proximo_Click();
    EXPECT_EQ(book.readRecord(2)[F::Nome], "CAIO");
    EXPECT_EQ(book.readRecord(2)[F::Obs], "ligar de volta");
    EXPECT_EQ(book.readRecord(1)[F::Obs], "") << "BIA's card is untouched";

    // A contact added while the editor is open is named and opened too.
    editor->Novo_Click();
    type(editor->box(F::Nome), "DORA");
    editor->box(F::LFone1)->setText("4444");
    editor->Proximo_Click();
    // The save made by Próximo has made the new number findable through lookupName.
    EXPECT_EQ(book.lookupName("994444"), "DORA");
    editor->ListView1_ItemClick("994444");
    EXPECT_EQ(shownName(), "DORA");
}

TEST_F(Editor, ListingShowsEveryContactAndOpensThroughTheIndex)
{
    open({contact("ANA", "33334444"), contact("BIA", "99"), contact("CAIO", "7733334444")});
    // Record 4 is saved after GeraRef ran in open, so DORA is not in what was built there.
    book.saveRecord(4, contact("DORA", "12345678"));
    book.state.CurrentRecord = 2;
    editor->ShowCurrentRecord();
    editor->mnu_List_Click();
    Funcoes *listing = editor->listing();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(listing->windowTitle(), "Funcoes");
    ASSERT_EQ(listing->model()->rowCount(), 4);
    // Opening the listing changes neither the current record nor the count.
    EXPECT_EQ(book.state.CurrentRecord, 2);
    EXPECT_EQ(book.state.RecordCount, 4);

    listing->ListView1_ItemClick(1); // Tel 1 "99": too short to match
    EXPECT_EQ(shownName(), "BIA");
    listing->ListView1_ItemClick(3); // added after the index was built: the save rebuilt it
    EXPECT_EQ(shownName(), "DORA");
    listing->ListView1_ItemClick(2); // CAIO shares the last 8 digits with ANA, who comes first
    EXPECT_EQ(shownName(), "ANA");

    const int width = listing->ListView1()->columnWidth(PhoneListModel::Reg);
    // 450 twips at 1440 per inch, scaled by the logical DPI; at 96 DPI, 450 * 96 / 1440 = 30
    // pixels.
    EXPECT_EQ(width, qRound(450 * listing->logicalDpiX() / 1440.0));
    // The editor still reads and writes after the listing closed its handle.
    editor->box(F::Cidade)->setText("Natal");
    editor->Proximo_Click();
    EXPECT_EQ(book.readRecord(1)[F::Cidade], "Natal");
}

} // namespace
