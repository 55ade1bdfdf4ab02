// The editor's handling of edits: the unsaved mark, "Salvar" and "Descartar", the question on
// closing, the name asked for a card without one, and the search that follows the typing.
#include "../PhoneBookTestUtil.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"
#include "support/ScriptedPrompter.h"
#include "support/StoredNames.h"
#include "support/TempAppDir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using F = PhoneRecord::Field;
namespace Msg = PhoneBookMessages;

// Sends the press and the release synchronously with sendEvent, so the widget has handled both
// before the call returns and no event loop is needed.
void press(QWidget *w, int key, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Letters and digits use their upper-case code point as the key code; other characters get
// Key_unknown. Widgets insert what the event's text carries, so spaces and accents are typed as
// well.
void type(QWidget *w, const QString &text)
{
    for (QChar c : text)
        press(w, c.isDigit() || c.isLetter() ? c.toUpper().unicode() : Qt::Key_unknown, QString(c));
}

// Members are built in declaration order, so dir exists before book opens its path. The editor is
// declared last, so it is destroyed first, while book, settings and prompter still exist.
class EditorEdits : public ::testing::Test
{
protected:
    // The old editor is destroyed before phone.dat is rewritten. Earlier prompts are cleared, so
    // each check of prompter.shown sees only what this open and the test's own steps produced.
    void open(std::initializer_list<PhoneRecord> records)
    {
        editor.reset();
        dir.write("phone.dat", phoneDat(records));
        book.open();
        book.GeraRef();
        prompter.shown.clear();
        editor = std::make_unique<Cidcadastro>(book, settings, prompter, dialogs);
        editor->Cadastro_Click();
    }
    // The stored names, joined with commas in record order, e.g. "ANA,BIA".
    QString names() const { return storedNames(dir.path()); }
    QStringList results() const
    {
        QStringList out;
        for (int i = 0; i < editor->Resultado()->count(); ++i)
            out.append(editor->Resultado()->item(i)->text());
        return out;
    }

    TempAppDir dir;
    PhoneBook book {dir.path()};
    LiveSettings settings;
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    std::unique_ptr<Cidcadastro> editor;
};

TEST_F(EditorEdits, EditsMarkTheTitleUntilSavedOrDiscarded)
{
    open({contact("ANA", "1111"), contact("BIA")});
    EXPECT_EQ(editor->windowTitle(), "Agenda[*]") << "shown as \"Agenda\", \"Agenda*\" with edits";
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_FALSE(editor->Salvar()->isEnabled());
    EXPECT_FALSE(editor->Descartar()->isEnabled());
    // A snapshot of the file, used to prove that Descartar wrote nothing.
    const QByteArray before = dir.read("phone.dat");

    type(editor->box(F::Cidade), "Olinda");
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(editor->Salvar()->isEnabled());
    EXPECT_TRUE(editor->Descartar()->isEnabled());
    editor->Descartar()->click();
    EXPECT_EQ(editor->box(F::Cidade)->text(), "");
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_EQ(dir.read("phone.dat"), before);

    // Typing a letter and taking it back leaves nothing to save; trailing spaces are not stored.
    type(editor->box(F::Cidade), "x");
    press(editor->box(F::Cidade), Qt::Key_Backspace, "\b");
    type(editor->box(F::Nome), " ");
    EXPECT_FALSE(editor->isWindowModified());

    // setPlainText changes the notes without key events; it must still mark the card as edited.
    editor->obs()->setPlainText("ligar depois");
    EXPECT_TRUE(editor->isWindowModified()) << "the notes count too";
    // A keyboard shortcut fires only in the active window, so the test waits for activation before
    // sending Ctrl+S.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QTest::keyClick(editor->box(F::Cidade), Qt::Key_S, Qt::ControlModifier);
    // Records are numbered from 1: the card shown after opening is ANA, record 1.
    EXPECT_EQ(book.readRecord(1)[F::Obs], "ligar depois") << "Ctrl+S saves";
    EXPECT_FALSE(editor->isWindowModified());
    // The save rewrote ANA in place and added no record.
    EXPECT_EQ(names(), "ANA,BIA");
    editor->Descartar()->click(); // nothing to undo after a save
    EXPECT_EQ(editor->obs()->toPlainText(), "ligar depois");
    // Nothing was prompted at any step, including the Descartar with nothing to undo.
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(EditorEdits, SalvarAppendsANewContactAndCountsIt)
{
    open({contact("ANA"), contact("BIA")});
    editor->Novo_Click();
    type(editor->box(F::Nome), "Zeca");
    type(editor->box(F::LFone1), "81999998888");
    editor->Salvar()->click();
    EXPECT_EQ(names(), "ANA,BIA,Zeca");
    // DisplayReg1 shows the current record number and DisplayReg2 the total; both are 3 after the
    // append.
    EXPECT_EQ(editor->DisplayReg1()->text(), "3");
    EXPECT_EQ(editor->DisplayReg2()->text(), "3");
    EXPECT_FALSE(editor->isWindowModified());
    type(editor->box(F::Cidade), "Recife");
    editor->Salvar_Click();
    EXPECT_EQ(names(), "ANA,BIA,Zeca") << "the second save rewrites the same record";
    EXPECT_EQ(book.readRecord(3)[F::Cidade], "Recife");

    // The level changes while the editor is open, and the next save is refused with NoPermission.
    settings.CbUser = UserLevel::Junior;
    type(editor->box(F::Cidade), "x");
    editor->Salvar_Click();
    EXPECT_EQ(prompter.texts(), QStringList {UserLevel::NoPermission});
    EXPECT_EQ(book.readRecord(3)[F::Cidade], "Recife");
}

// Anterior, Próximo and a search result save the typing without asking: the status line says
// so for a few seconds. A move from a card left untouched says nothing.
TEST_F(EditorEdits, AMoveThatSavesTypingSaysContatoSalvo)
{
    // The lambdas capture this, so each one reaches the editor that open() rebuilds on every pass.
    // The "resultado" move searches for BIA and opens the first result.
    const std::vector<std::pair<const char *, std::function<void()>>> moves {
        {"Anterior", [this] { editor->Anterior_Click(); }},
        {"Próximo", [this] { editor->Proximo_Click(); }},
        {"resultado",
            [this] {
                editor->NomeSearch()->setText("BIA");
                editor->Pesquisar_Click();
                editor->Resultado_Click(0);
            }},
    };
    for (const auto &[name, move] : moves) {
        SCOPED_TRACE(name);
        open({contact("ANA"), contact("BIA")});
        QStatusBar *status = editor->statusBar();
        // A move with nothing typed must leave the status line empty.
        move();
        EXPECT_EQ(status->currentMessage(), "") << "nothing was typed";
        type(editor->box(F::Cidade), "Olinda");
        // The record is noted before the move, because the move changes CurrentRecord.
        const int typedOn = book.state.CurrentRecord;
        move();
        EXPECT_EQ(status->currentMessage(), Msg::Saved);
        EXPECT_EQ(book.readRecord(typedOn)[F::Cidade], "Olinda");
        EXPECT_TRUE(prompter.shown.isEmpty());
    }
    // The last editor still shows the notice. The loop then polls every 50 ms for up to
    // SavedNoticeMs plus three seconds.
    ASSERT_EQ(editor->statusBar()->currentMessage(), Msg::Saved);
    QDeadlineTimer gone(Cidcadastro::SavedNoticeMs + 3000);
    while (!editor->statusBar()->currentMessage().isEmpty() && !gone.hasExpired())
        QTest::qWait(50);
    EXPECT_EQ(editor->statusBar()->currentMessage(), "") << "the notice goes after a few seconds";
}

TEST_F(EditorEdits, ACardWithoutANameAsksForOneAndIsNeverWrittenWithout)
{
    // Each action must ask for a name before writing. For Esc, no choice is queued, so the
    // unsaved-edits question is answered with its default, Salvar, which then needs the name.
    const std::pair<const char *, std::function<void(Cidcadastro &)>> actions[] = {
        {"Próximo", [](Cidcadastro &e) { e.Proximo_Click(); }},
        {"Anterior", [](Cidcadastro &e) { e.Anterior_Click(); }},
        {"Salvar", [](Cidcadastro &e) { e.Salvar_Click(); }},
        {"Novo registro", [](Cidcadastro &e) { e.Novo_Click(); }},
        {"Esc, then Salvar", [](Cidcadastro &e) { press(e.box(F::Cidade), Qt::Key_Escape, "\x1b"); }},
    };
    // Three rounds per action on the same new card: cancelling the name, giving only spaces, and
    // giving " Zeca ", which is stored trimmed as "Zeca".
    for (const auto &[name, run] : actions) {
        SCOPED_TRACE(name);
        open({contact("ANA"), contact("BIA")});
        editor->Novo_Click();
        type(editor->box(F::LFone1), "81999998888");

        prompter.inputs.enqueue(std::nullopt); // Cancelar
        run(*editor);
        // last() is used because with Esc the unsaved-edits question comes before the name
        // question.
        EXPECT_EQ(prompter.shown.last().kind, "input");
        EXPECT_EQ(prompter.shown.last().text, Msg::AskName);
        EXPECT_EQ(names(), "ANA,BIA");
        // Even with Esc, the window stays open while the card has no name.
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->DisplayReg1()->text(), "3") << "still on the new card";
        EXPECT_EQ(editor->box(F::LFone1)->text(), "81999998888");
        EXPECT_TRUE(editor->isWindowModified());

        prompter.inputs.enqueue(QStringLiteral("   ")); // spaces are no name
        run(*editor);
        EXPECT_EQ(names(), "ANA,BIA");

        prompter.inputs.enqueue(QStringLiteral(" Zeca "));
        run(*editor);
        EXPECT_EQ(names(), "ANA,BIA,Zeca");
        // The new contact is appended as record 3, keeping the phone typed before the name was
        // asked.
        EXPECT_EQ(book.readRecord(3)[F::LFone1], "81999998888");
    }
}

TEST_F(EditorEdits, AnUntouchedCardFromACallAsksNothingUntilSaved)
{
    open({contact("ANA", "33334444")});
    // This opens a new card holding the given number in LFone1.
    editor->ListView1_ItemClick("81999998888");
    ASSERT_EQ(editor->box(F::LFone1)->text(), "81999998888");
    EXPECT_FALSE(editor->isWindowModified()) << "the number put in is not an edit";
    // The card only holds the number put in, so moving away discards it without a question.
    editor->Anterior_Click();
    EXPECT_EQ(editor->box(F::Nome)->text(), "ANA");
    EXPECT_TRUE(prompter.shown.isEmpty());

    editor->ListView1_ItemClick("81999998888");
    prompter.inputs.enqueue(QStringLiteral("Cliente Novo"));
    editor->Salvar_Click();
    // AskName is the only prompt; no unsaved-edits question comes before it.
    EXPECT_EQ(prompter.texts(), QStringList {Msg::AskName});
    EXPECT_EQ(names(), "ANA,Cliente Novo");
    EXPECT_EQ(book.readRecord(2)[F::LFone1], "81999998888");
}

TEST_F(EditorEdits, ClosingWithUnsavedEditsAsksSaveDiscardOrCancel)
{
    struct Case {
        const char *why;
        int answer; // -1: Enter on the default
        bool closed;
        QString city; // stored afterwards
    };
    const Case cases[] = {
        {"Salvar", 0, true, "Olinda"},
        {"Enter: Salvar is the default", -1, true, "Olinda"},
        {"Descartar", 1, true, ""},
        {"Cancelar", 2, false, ""},
    };
    // Each way to close tells whether the window went.
    const std::pair<const char *, std::function<bool(Cidcadastro &)>> ways[] = {
        {"Esc",
            [](Cidcadastro &e) {
                press(e.box(F::Cidade), Qt::Key_Escape, "\x1b");
                return !e.isVisible();
            }},
        {"close button",
            [](Cidcadastro &e) {
                // What the window manager sends when the user clicks the window's close button;
                // sendEvent() would take away its mark of coming from outside the program.
                QCloseEvent event;
                QSpontaneKeyEvent::setSpontaneous(&event);
                // QWidget::event is protected, but QObject::event is public. Calling it through a
                // QObject reference delivers the event directly and still dispatches to the
                // editor's override.
                static_cast<QObject &>(e).event(&event);
                // The close went ahead only if the editor accepted the event; Cancelar leaves it
                // ignored.
                return event.isAccepted();
            }},
    };
    // Two ways of closing times four answers gives eight runs, each on a freshly opened editor.
    for (const auto &[way, close] : ways) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.why);
            open({contact("ANA"), contact("BIA")});
            type(editor->box(F::Cidade), "Olinda");
            // For -1 nothing is queued, so the prompter takes the default button, Salvar.
            if (c.answer >= 0)
                prompter.choices.enqueue(c.answer);
            const bool closed = close(*editor);
            ASSERT_EQ(prompter.shown.size(), 1);
            const ScriptedPrompter::Shown &asked = prompter.shown[0];
            EXPECT_EQ(asked.kind, "choice");
            EXPECT_EQ(asked.text, Msg::UnsavedQuestion);
            EXPECT_EQ(asked.buttons, (QStringList {"Salvar", "Descartar", "Cancelar"}));
            EXPECT_EQ(asked.defaultButton, 0);
            EXPECT_EQ(asked.escapeButton, 2);
            EXPECT_EQ(closed, c.closed);
            // Record 1 is ANA, the card the city was typed on.
            EXPECT_EQ(book.readRecord(1)[F::Cidade], c.city);
            // After Descartar the box shows the stored, empty city. After Cancelar the typing is
            // still there.
            EXPECT_EQ(editor->box(F::Cidade)->text(), c.closed ? c.city : QStringLiteral("Olinda"));
        }
    }

    // Without edits nothing is asked; a close by the program (the main window ending) never
    // asks and saves the contact as it always did.
    open({contact("ANA")});
    // With no edits, Esc closes at once without a question.
    press(editor->box(F::Cidade), Qt::Key_Escape, "\x1b");
    EXPECT_FALSE(editor->isVisible());
    editor->Cadastro_Click();
    type(editor->box(F::Cidade), "Natal");
    // close() from code is not a spontaneous event, so no question is asked and the edit is saved.
    editor->close();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(book.readRecord(1)[F::Cidade], "Natal");
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// Text outside Windows-1252 used to be stored as "?" while the boxes went on showing what was
// typed, so the user never knew other desks read question marks.
TEST_F(EditorEdits, CharactersThePhoneBookCannotKeepAreNamedBeforeSavingAndTheStoredTextIsShown)
{
    open({contact("ANA", "1111")});
    const QByteArray before = dir.read("phone.dat");
    editor->box(F::Nome)->selectAll();
    type(editor->box(F::Nome), QStringLiteral("Żółć Ωμέγα"));
    type(editor->box(F::Cidade), QStringLiteral("São Paulo"));
    editor->obs()->setPlainText(QStringLiteral("ligar 😀"));
    // Each field lists only the characters it cannot store, separated by spaces. ó is in the code
    // page, so it is left out of Nome. Cidade's ã is storable, so Cidade is not named at all.
    const QString question
        = Msg::UnstorableQuestion.arg(QStringLiteral("Nome: Ż ł ć Ω μ έ γ α\nObservações: 😀"));

    // Enter or Esc: "Corrigir"; nothing is written and the first one is selected.
    editor->Salvar()->click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, "choice");
    EXPECT_EQ(prompter.shown[0].text, question);
    EXPECT_EQ(prompter.shown[0].buttons, (QStringList {"Salvar assim", "Corrigir"}));
    // Both Enter and Esc give "Corrigir", button 1.
    EXPECT_EQ(prompter.shown[0].defaultButton, 1);
    EXPECT_EQ(prompter.shown[0].escapeButton, 1);
    EXPECT_EQ(dir.read("phone.dat"), before);
    EXPECT_EQ(editor->box(F::Nome)->text(), QStringLiteral("Żółć Ωμέγα"));
    // The first character that cannot be stored, Ż, is selected for the user to correct.
    EXPECT_EQ(editor->box(F::Nome)->selectedText(), QStringLiteral("Ż"));
    EXPECT_TRUE(editor->isWindowModified());

    // Closing asks about the edits, and "Salvar" there asks about the characters too.
    prompter.shown.clear();
    // 0 answers the unsaved-edits question with Salvar. The characters question that follows finds
    // the queue empty and takes its default, Corrigir, so the window stays open and nothing is
    // written.
    prompter.choices.enqueue(0); // Salvar
    press(editor->box(F::Cidade), Qt::Key_Escape, "\x1b");
    EXPECT_EQ(prompter.texts(), (QStringList {Msg::UnsavedQuestion, question}));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(dir.read("phone.dat"), before);

    // Agreed: saved, and the card shows what was stored, as every desk will read it.
    prompter.shown.clear();
    prompter.choices.enqueue(0); // Salvar assim
    editor->Salvar()->click();
    EXPECT_EQ(prompter.texts(), QStringList {question});
    EXPECT_EQ(book.readRecord(1)[F::Nome], QStringLiteral("?ó?? ?????"));
    EXPECT_EQ(editor->box(F::Nome)->text(), QStringLiteral("?ó?? ?????"));
    EXPECT_EQ(editor->box(F::Cidade)->text(), QStringLiteral("São Paulo"));
    // The one emoji comes back as two question marks.
    EXPECT_EQ(editor->obs()->toPlainText(), QStringLiteral("ligar ??"));
    EXPECT_FALSE(editor->isWindowModified());

    // Typing the same letters over the question marks is an edit, though it would store the same.
    editor->box(F::Nome)->selectAll();
    type(editor->box(F::Nome), QStringLiteral("Żółć Ωμέγα"));
    EXPECT_TRUE(editor->isWindowModified());
    // Corrected: saved without a question.
    prompter.shown.clear();
    editor->box(F::Nome)->selectAll();
    type(editor->box(F::Nome), QStringLiteral("Zolc Omega"));
    editor->obs()->setPlainText(QStringLiteral("ligar"));
    editor->Salvar()->click();
    // Once every character is storable, Salvar asks nothing.
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(book.readRecord(1)[F::Nome], QStringLiteral("Zolc Omega"));
}

TEST_F(EditorEdits, SearchFollowsTheTypingWithoutAccentsOrCase)
{
    open({contact("JOÃO DA SILVA", "1133334444"), contact("Joana Araújo", "5555"),
        contact("Padaria", "3333")});
    // The results follow the typing asynchronously, so this polls for up to two seconds. It
    // returns whether the list reached the expected names in order.
    const auto settle = [this](const QStringList &expected) {
        return QTest::qWaitFor([&] { return results() == expected; }, 2000);
    };
    type(editor->NomeSearch(), "jo");
    EXPECT_TRUE(settle({QString::fromUtf8("JOÃO DA SILVA"), QString::fromUtf8("Joana Araújo")}))
        << results().join('|').toStdString();
    // The box now holds "joao", which matches JOÃO once the accent and case are ignored, but no
    // longer matches Joana.
    type(editor->NomeSearch(), "ao");
    EXPECT_TRUE(settle({QString::fromUtf8("JOÃO DA SILVA")}));
    // "joaox" matches no one.
    type(editor->NomeSearch(), "x");
    EXPECT_TRUE(settle({}));
    editor->NomeSearch()->selectAll();
    press(editor->NomeSearch(), Qt::Key_Backspace, "\b");
    // 3333 is found inside JOÃO's 1133334444 and in Padaria's 3333.
    type(editor->FoneSearch(), "3333");
    EXPECT_TRUE(settle({QString::fromUtf8("JOÃO DA SILVA"), "Padaria"})) << "an empty name box finds nothing";
    EXPECT_TRUE(prompter.shown.isEmpty()) << "no \"Nenhum Registro Encontrado\" while typing";

    // A result opens its contact; Enter still runs the search with its message.
    editor->Resultado_Click(1);
    // Index 1 is the second result, Padaria.
    EXPECT_EQ(editor->box(F::Nome)->text(), "Padaria");
    editor->FoneSearch()->clear();
    editor->NomeSearch()->setText("araujo");
    // Enter runs the full search; "araujo" finds Araújo.
    press(editor->NomeSearch(), Qt::Key_Return, "\r");
    EXPECT_EQ(results(), QStringList {QString::fromUtf8("Joana Araújo")});

    settings.CbUser = UserLevel::Junior;
    // filterResults is called directly and leaves the previous results as they were.
    editor->filterResults();
    EXPECT_EQ(results(), QStringList {QString::fromUtf8("Joana Araújo")})
        << "a junior's typing searches nothing";
    EXPECT_TRUE(prompter.shown.isEmpty());
}

} // namespace
