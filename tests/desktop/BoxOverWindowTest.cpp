// Every question, message and summary a window raises opens over that window, on a real X
// server with a window manager, and the window is in front again once the box is answered.
#include "XDesktop.h"

#include "../phonebook/PhoneBookTestUtil.h"
#include "common/Clock.h"
#include "common/widgets/DialogPrompter.h"
#include "common/widgets/WindowPlacement.h"
#include "history/HistoryIndex.h"
#include "history/widgets/HistoryWindow.h"
#include "history/widgets/StatisticsWindow.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "printing/PrinterSelection.h"
#include "settings/LiveSettings.h"
#include "settings/PasswordRules.h"
#include "settings/widgets/Cidcfg.h"
#include "support/FakeSerialPort.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using F = PhoneRecord::Field;

// How the user answers a box: a message or question by the caption of a button, a file dialog
// with a file, an input box with a text or its Cancel (nullopt).
struct Answer {
    // Kind is the dialog type the answer is meant for. value is nullopt only for a Text answer,
    // where it means Cancel.
    enum Kind { Button, File, Text };
    Kind kind;
    std::optional<QString> value;
};
Answer button(const char *caption)
{
    // Captions are read as UTF-8 so accented ones, such as "Não", match.
    return {Answer::Button, QString::fromUtf8(caption)};
}
Answer file(const QString &path)
{
    return {Answer::File, path};
}
Answer text(std::optional<QString> typed)
{
    return {Answer::Text, std::move(typed)};
}

// Answers each modal box as it comes up, in turn, once the window manager has given it the
// focus (as the user sees it), and notes the window it was shown over.
class BoxAnswerer : public QObject
{
public:
    // Polling starts as soon as the object is built, every 20 ms. It must exist before the action
    // that raises the first box, because that action blocks in the box's modal loop, where this
    // timer keeps firing.
    explicit BoxAnswerer(QList<Answer> answers)
        : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_timer.start(20);
    }

    // One record per box answered, in the order the boxes appeared.
    struct Seen {
        QString kind;
        QString text;
        QString over; // the title of the window it belongs to
        bool hadFocus = false;
    };
    QList<Seen> seen;
    // Done once as many boxes have been seen as answers were given. Extra boxes still make seen
    // larger, and the test checks for that.
    bool done() const { return seen.size() >= m_answers.size(); }

private:
    void poll()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || m_answered.contains(box))
            return;
        // The first poll that sees a new box only notes it and starts the clock. The box is
        // answered on a later poll.
        if (box != m_waiting) {
            m_waiting = box;
            m_since.start();
            return;
        }
        const bool focused = QApplication::activeWindow() == box;
        // Answering waits up to 3 seconds for the window manager to give the box focus. After that
        // the box is answered anyway with hadFocus false, so the test reports it instead of
        // hanging.
        if (!focused && m_since.elapsed() < 3000)
            return;
        // m_answered holds QPointers, so an answered box that is deleted becomes null. A later box
        // that gets the same address is then not taken for an answered one.
        m_answered.append(box);
        Seen s;
        s.kind = QString::fromLatin1(box->metaObject()->className());
        if (auto *message = qobject_cast<QMessageBox *>(box))
            s.text = message->text();
        else if (auto *input = qobject_cast<QInputDialog *>(box))
            s.text = input->labelText();
        // The owner is the top-level window of the box's parent, so a box parented to a child
        // widget counts for its window. With no parent, the title "(nenhuma)" matches no window
        // title.
        QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        s.over = owner ? owner->windowTitle() : QStringLiteral("(nenhuma)");
        s.hadFocus = focused;
        // A box's position in seen picks its answer, so answers must be listed in the order the
        // boxes appear.
        const qsizetype at = seen.size();
        seen.append(s);
        if (at >= m_answers.size()) {
            box->close(); // not expected: closed as Esc would
            return;
        }
        // From the event loop, not from this poll: an answer may open a box of its own.
        QTimer::singleShot(0, box, [box, a = m_answers[at]] { answer(box, a); });
    }

    static void answer(QWidget *box, const Answer &a)
    {
        if (auto *message = qobject_cast<QMessageBox *>(box)) {
            // Ampersands are removed from the captions, so a button "&Cancelar" matches the answer
            // "Cancelar".
            for (QAbstractButton *b : message->buttons())
                if (b->text().remove(u'&') == *a.value)
                    return b->click();
            // If no caption matches, the test records a failure and closes the box so the action
            // can return.
            ADD_FAILURE() << "no button " << a.value->toStdString() << " in "
                          << message->text().toStdString();
            message->close();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(box)) {
            EXPECT_EQ(a.kind, Answer::File);
            // Typed in the file name box, as the user would.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (name)
                name->setText(a.value.value_or(QString()));
            else
                dialog->selectFile(a.value.value_or(QString()));
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own, which takes the file
        } else if (auto *input = qobject_cast<QInputDialog *>(box)) {
            EXPECT_EQ(a.kind, Answer::Text);
            // A value is typed and accepted. nullopt rejects the input box, as Cancel does.
            if (a.value) {
                input->setTextValue(*a.value);
                input->accept();
            } else {
                input->reject();
            }
        } else {
            ADD_FAILURE() << "unknown box " << box->metaObject()->className();
            box->close();
        }
    }

    // The answers, in the order the boxes are expected.
    QList<Answer> m_answers;
    QList<QPointer<QWidget>> m_answered;
    // The box seen last that is not answered yet. m_since measures how long it has waited for
    // focus.
    QPointer<QWidget> m_waiting;
    QElapsedTimer m_since;
    QTimer m_timer;
};

class NoPrinter final : public PrinterSelection
{
public:
    // No paint device is ever returned, and printerFont() gives a default-constructed font.
    QPagedPaintDevice *ShowPrinter() override { return nullptr; }
    QFont printerFont() const override { return {}; }
};

// The single font name given to the settings window.
const QStringList Fonts = {QStringLiteral("DejaVu Sans")};

// The program's windows as the main window owns them, each with the one real prompter whose
// fallback is the main window.
struct Desk {
    // Members are built in the order declared. dir comes before book, which opens dir.path(), and
    // main comes before prompter, which takes &main as its fallback.
    TempAppDir dir;
    QMainWindow main;
    DialogPrompter prompter {&main};
    LiveSettings settings;
    PhoneBook book {dir.path()};
    FileDialogState dialogs;
    HistoryIndex index;
    // A fixed clock keeps the date that index.load() uses the same in every run.
    FixedClock clock {QDateTime(QDate(2026, 3, 10), QTime(18, 0))};
    NoPrinter printer;
    FakeSerialPort port;
    std::unique_ptr<Cidcadastro> editor;
    std::unique_ptr<HistoryWindow> history;
    std::unique_ptr<StatisticsWindow> statistics;
    std::unique_ptr<Cidcfg> settingsWindow;

    Desk()
    {
        main.setWindowTitle(QStringLiteral("Principal"));
        main.resize(700, 500);
        // The phone book starts with two contacts. The vCard case expects 3 after its import.
        dir.write(QStringLiteral("phone.dat"),
            phoneDat({contact(QStringLiteral("Ana Souza"), QStringLiteral("1133334444")),
                contact(QStringLiteral("Bia Lima"), QStringLiteral("1155556666"))}));
        book.open();
        book.GeraRef();
        index.load(dir.path(), clock.now().date());
    }
    ~Desk()
    {
        // The windows go before the main window that owns them.
        editor.reset();
        history.reset();
        statistics.reset();
        settingsWindow.reset();
    }

    // Owned by the main window as the program opens it.
    template<typename W> W *opened(std::unique_ptr<W> &window, const QString &name)
    {
        // The window is attached before it is shown, so the placement applies at its first show.
        // The title set here is what each Seen.over is compared with.
        WindowPlacement::attach(window.get(), &main, name);
        window->setWindowTitle(name);
        window->show();
        return window.get();
    }
    Cidcadastro *openEditor()
    {
        // Each call replaces any editor opened before.
        editor = std::make_unique<Cidcadastro>(book, settings, prompter, dialogs);
        WindowPlacement::attach(editor.get(), &main, QStringLiteral("Agenda"));
        // The editor does not go through opened(), so its title is whatever Cadastro_Click leaves.
        // The test reads the title only after open() returns.
        editor->Cadastro_Click();
        return editor.get();
    }
};

struct Case {
    const char *name;
    // Opens the window the user works in; returns the window the boxes belong to.
    std::function<QWidget *(Desk &)> open;
    // What the user does there that raises the boxes.
    std::function<void(Desk &)> act;
    // The answers are built from the desk, so a case can write the files its dialogs will pick
    // into the temporary directory before the action.
    std::function<QList<Answer>(Desk &)> answers;
    // Checked once the boxes are answered.
    std::function<void(Desk &)> after = [](Desk &) {};
};

// gtest prints each parameter by its name instead of by its bytes.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class BoxOverWindow : public ::testing::TestWithParam<Case>
{
};

TEST_P(BoxOverWindow, OpensOverTheWindowThatAskedAndLeavesItInFront)
{
    REQUIRE_X_DESKTOP();
    const Case &c = GetParam();
    Desk desk;
    // The main window must be active first, as where the user works, before it opens the window
    // under test.
    ASSERT_TRUE(inFront(desk.main)) << "the main window never became active";
    // A QPointer is used so that a window deleted while the boxes are answered shows as null at
    // the check below instead of dangling.
    const QPointer<QWidget> window = c.open(desk);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(inFront(*window)) << "the window never became active";
    // The title is read before the action, because every box is compared with it.
    const QString title = window->windowTitle();

    const QList<Answer> answers = c.answers(desk);
    BoxAnswerer answerer(answers);
    // The action may block in modal boxes, which the answerer's timer answers from inside their
    // event loops. The wait after it covers boxes still pending.
    c.act(desk);
    waitUntil([&] { return answerer.done(); }, 100);

    // Extra boxes make seen larger than the answers, and too few boxes leave it smaller. Either
    // way the count check fails.
    ASSERT_EQ(answerer.seen.size(), answers.size());
    for (const BoxAnswerer::Seen &box : std::as_const(answerer.seen)) {
        EXPECT_EQ(box.over.toStdString(), title.toStdString())
            << box.kind.toStdString() << ": " << box.text.left(60).toStdString();
        EXPECT_TRUE(box.hadFocus) << box.kind.toStdString() << " never had the focus";
    }
    ASSERT_FALSE(window.isNull()) << "the window was closed";
    EXPECT_TRUE(window->isVisible());
    // The first check is Qt's view of the active window. The X check below asks the window manager
    // through xdotool and compares X window ids.
    const bool active = waitUntil([&] { return QApplication::activeWindow() == window; }, 3000);
    EXPECT_TRUE(active) << "active: "
                        << (QApplication::activeWindow()
                                   ? QApplication::activeWindow()->windowTitle().toStdString()
                                   : std::string("none"));
    quint64 xActive = 0;
    waitUntil(
        [&] {
            xActive = XDesktop::current()->activeWindow();
            return xActive == window->winId();
        },
        3000);
    EXPECT_EQ(xActive, window->winId()) << "the window manager's active window";
    c.after(desk);
}

QString importFile(Desk &desk)
{
    // The separator given to the input box is ";". The name is the first field, and the phone
    // number comes after the run of empty fields.
    desk.dir.write(QStringLiteral("contatos.txt"), "Nome;Telefone\r\nCarla Dias;;;;;;;;;;;;;1177778888\r\n");
    return desk.dir.file(QStringLiteral("contatos.txt"));
}

// A contact edited on screen whose name was cleared: moving away asks for a name.
void nameless(Cidcadastro &editor)
{
    // The name is cleared while another field is edited, so the card has changes but no name.
    editor.box(F::Nome)->setText(QString());
    editor.box(F::Cidade)->setText(QStringLiteral("Recife"));
}

INSTANTIATE_TEST_SUITE_P(Windows, BoxOverWindow,
    ::testing::Values(
        Case {"EditorCloseWithUnsavedEdits", [](Desk &d) -> QWidget * { return d.openEditor(); },
            [](Desk &d) {
                // An unsaved city change followed by a close request raises one question.
                // Answering Cancelar must leave the edits in place.
                d.editor->box(F::Cidade)->setText(QStringLiteral("Olinda"));
                d.editor->requestClose();
            },
            [](Desk &) { return QList<Answer> {button("Cancelar")}; },
            [](Desk &d) { EXPECT_TRUE(d.editor->hasUnsavedEdits()) << "Cancelar keeps the edits"; }},
        Case {"EditorTextImportSummary", [](Desk &d) -> QWidget * { return d.openEditor(); },
            [](Desk &d) { d.editor->transfer().importText(); },
            [](Desk &d) {
                // The boxes come in the order the answers are listed: a message, the file dialog,
                // the separator input, and a closing message.
                return QList<Answer> {
                    button("OK"), file(importFile(d)), text(QStringLiteral(";")), button("OK")};
            },
            [](Desk &d) {
                QStringList names;
                // Records are numbered from 1 to RecordCount, inclusive.
                for (int i = 1; i <= d.book.state.RecordCount; ++i)
                    names.append(d.book.readRecord(i)[F::Nome]);
                EXPECT_TRUE(names.contains(QStringLiteral("Carla Dias"))) << "the import ran";
            }},
        Case {"EditorVCardImportSummary", [](Desk &d) -> QWidget * { return d.openEditor(); },
            [](Desk &d) { d.editor->findChild<QAction *>(QStringLiteral("ImportContacts"))->trigger(); },
            [](Desk &d) {
                // The vCard is written when the answers are built, before the action opens the
                // file dialog.
                d.dir.write(QStringLiteral("contatos.vcf"),
                    "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dora Reis\r\nTEL:1199990000\r\nEND:VCARD\r\n");
                return QList<Answer> {file(d.dir.file(QStringLiteral("contatos.vcf"))), button("OK")};
            },
            [](Desk &d) { EXPECT_EQ(d.book.state.RecordCount, 3) << "the contact was added"; }},
        Case {"ListingRowWhileTheCardHasNoName",
            [](Desk &d) -> QWidget * {
                nameless(*d.openEditor());
                d.editor->mnu_List_Click();
                // The listing gets a title here because the boxes are compared with this window's
                // title.
                d.editor->listing()->setWindowTitle(QStringLiteral("Listagem"));
                return d.editor->listing();
            },
            [](Desk &d) { d.editor->listing()->ListView1_ItemClick(1); },
            [](Desk &) { return QList<Answer> {text(std::nullopt)}; }},
        Case {"HistoryExportThatCannotBeWritten",
            [](Desk &d) -> QWidget * {
                // The path lies in a "sem-pasta" directory, which is never created in the
                // temporary directory, so the export cannot write. One OK answers the message.
                d.history = std::make_unique<HistoryWindow>(d.index, d.clock, d.prompter, d.printer);
                return d.opened(d.history, QStringLiteral("Historico"));
            },
            [](Desk &d) { d.history->exportCsv(d.dir.file(QStringLiteral("sem-pasta/historico.csv"))); },
            [](Desk &) { return QList<Answer> {button("OK")}; }},
        Case {"StatisticsExportThatCannotBeWritten",
            [](Desk &d) -> QWidget * {
                d.statistics = std::make_unique<StatisticsWindow>(d.index, d.clock, d.prompter, d.printer);
                return d.opened(d.statistics, QStringLiteral("Estatisticas"));
            },
            [](Desk &d) {
                d.statistics->exportCsv(d.dir.file(QStringLiteral("sem-pasta/estatisticas.csv")));
            },
            [](Desk &) { return QList<Answer> {button("OK")}; }},
        Case {"SettingsPasswordsThatDiffer",
            [](Desk &d) -> QWidget * {
                d.settingsWindow
                    = std::make_unique<Cidcfg>(d.settings, d.prompter, d.port, d.dir.path(), Fonts);
                d.opened(d.settingsWindow, QStringLiteral("Configuracoes"));
                return d.settingsWindow.get();
            },
            [](Desk &d) {
                // The two password fields differ, so confirming raises one message, answered with
                // OK.
                d.settingsWindow->findChild<QLineEdit *>(QStringLiteral("Senha1a"))
                    ->setText(QStringLiteral("abc1"));
                d.settingsWindow->findChild<QLineEdit *>(QStringLiteral("Senha1b"))
                    ->setText(QStringLiteral("abc2"));
                d.settingsWindow->SenhaOK1_Click();
            },
            [](Desk &) { return QList<Answer> {button("OK")}; }}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
