// Windows that belong to the main window: centred on it the first time, where the user left
// them afterwards, inside the screen; message boxes over the window that raised them.
#include "common/widgets/WindowPlacement.h"
#include "common/WindowMemory.h"
#include "common/widgets/DialogPrompter.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Placement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Called before the main window is placed or shown, so each test starts from a new
        // settings store.
        freshSettingsStore();
        main.resize(600, 400);
        // The offset keeps the 600x400 main window inside the available area. Its centre is then
        // about topLeft+(340,230), so a 300x200 window centred on it spans about x 190..490 and y
        // 130..330, which is also inside.
        main.move(area().topLeft() + QPoint(40, 30));
        main.show();
        // The centring checks compare frame geometries. Asserting here ends the test before those
        // checks if the main window is never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    }
    // This is the available geometry of the primary screen, so panels are left out. Every
    // containment check in these tests measures against it.
    static QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    QWidget main;
};

} // namespace

TEST_F(Placement, FirstOpeningCentresOnTheOwnerThenTheUsersPlaceIsKept)
{
    auto *editor = new QWidget;
    editor->resize(300, 200);
    WindowPlacement::attach(editor, &main, QStringLiteral("Agenda"));
    EXPECT_EQ(editor->parentWidget(), &main);
    EXPECT_TRUE(editor->isWindow());
    // Attaching the same widget a second time must return the same placement that of() reports,
    // rather than a second one.
    EXPECT_EQ(WindowPlacement::attach(editor, &main, QStringLiteral("Agenda")), WindowPlacement::of(editor));

    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // A Manhattan distance of up to 4 pixels is allowed between the two centres, for rounding when
    // sizes are halved.
    EXPECT_LE((editor->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4);
    EXPECT_TRUE(area().contains(editor->frameGeometry()));

    // The user moves and resizes it, closes it; it opens there again, also in the next run.
    const QRect chosen(area().topLeft() + QPoint(120, 90), QSize(340, 220));
    // The expected place is read right after hide(), with no events processed in between. So
    // hiding is what must store the geometry.
    editor->setGeometry(chosen);
    editor->hide();
    const auto kept = WindowMemory::place(QStringLiteral("Agenda"));
    ASSERT_TRUE(kept.has_value());
    // The stored geometry is the widget geometry given to setGeometry(), not the frame geometry.
    EXPECT_EQ(kept->geometry, chosen);
    editor->show();
    EXPECT_EQ(editor->geometry(), chosen);

    // This widget is already a child of main with Qt::Window, unlike the editor. Because it has
    // the same name, it must take the place the editor left.
    auto *nextRun = new QWidget(&main, Qt::Window);
    WindowPlacement::attach(nextRun, &main, QStringLiteral("Agenda"));
    nextRun->show();
    EXPECT_EQ(nextRun->geometry(), chosen);
}

TEST_F(Placement, APlaceOnAScreenThatIsGoneOpensOnTheCurrentScreen)
{
    // The remembered rectangle starts 3000 pixels past the right edge, so it lies on no screen.
    // The test expects its 320x240 size to be kept and its position centred on main again.
    WindowMemory::rememberPlace(
        QStringLiteral("Ajuda"), {QRect(area().right() + 3000, 200, 320, 240), false});
    auto *help = new QWidget;
    WindowPlacement::attach(help, &main, QStringLiteral("Ajuda"));
    help->show();
    EXPECT_EQ(help->size(), QSize(320, 240));
    EXPECT_TRUE(area().contains(help->frameGeometry()));
    EXPECT_LE((help->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4);
}

TEST_F(Placement, AWindowLargerThanTheScreenIsShrunkToIt)
{
    auto *big = new QWidget;
    // The window is 500x400 larger than the area. Its frame can only fit if the placement both
    // shrinks it and moves it. The position is printed on failure.
    big->resize(area().width() + 500, area().height() + 400);
    WindowPlacement::attach(big, &main, QStringLiteral("Grande"));
    big->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(big));
    EXPECT_TRUE(area().contains(big->frameGeometry()))
        << big->frameGeometry().x() << "," << big->frameGeometry().y();
}

TEST_F(Placement, AWindowOpenedFromAHiddenOneCentresOnTheNearestShownWindow)
{
    // The owner passed to attach() stays hidden. The password window must be centred on main, the
    // closest shown window.
    auto *settings = new QWidget(&main, Qt::Window); // hidden, like the settings before the password
    auto *password = new QWidget;
    password->resize(200, 100);
    WindowPlacement::attach(password, settings, QStringLiteral("Senha"));
    password->show();
    EXPECT_LE((password->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 4);
}

TEST_F(Placement, MessageBoxesBelongToTheWindowThatRaisedThem)
{
    DialogPrompter prompter(&main);
    EXPECT_EQ(prompter.raisingWindow(), &main); // nothing active yet: the main window

    auto *editor = new QWidget(&main, Qt::Window);
    editor->show();
    // The offscreen platform does not activate on request; the desktop does on a click.
    QApplication::setActiveWindow(editor);
    ASSERT_EQ(QApplication::activeWindow(), editor);
    EXPECT_EQ(prompter.raisingWindow(), editor);

    // Every kind of box, the questions with buttons of their own too.
    Prompter &asker = prompter;
    // Each entry is a label and a call made through the Prompter base reference. The label names
    // the kind of box when a check fails.
    const std::pair<const char *, std::function<void()>> asks[] = {
        {"message", [&] { asker.message(QStringLiteral("Registro gravado"), Prompter::Icon::None); }},
        {"askOkCancel", [&] { asker.askOkCancel(QStringLiteral("Continuar?")); }},
        {"askYesNo", [&] { asker.askYesNo(QStringLiteral("Apagar?")); }},
        {"choose",
            [&] {
                // The question uses three captions of its own instead of standard buttons.
                asker.choose(QStringLiteral("Salvar as alterações?"),
                    {QStringLiteral("Salvar"), QStringLiteral("Descartar"), QStringLiteral("Cancelar")}, 0,
                    2);
            }},
        {"input", [&] { asker.input(QStringLiteral("Nome:")); }},
    };
    for (const auto &[what, ask] : asks) {
        // The editor is made active again before each box, whatever the previous box left active.
        QApplication::setActiveWindow(editor);
        QWidget *boxParent = nullptr;
        // ask() blocks in the box's modal loop, and this zero timer fires inside that loop. It
        // notes the box's parent, then rejects the box so ask() returns. If no QDialog is modal,
        // boxParent stays nullptr and the check below fails.
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                boxParent = box->parentWidget();
                box->reject();
            }
        });
        ask();
        EXPECT_EQ(boxParent, editor) << what;
    }

    // Device traffic is the main window's: its boxes stay there.
    prompter.notify(QStringLiteral("Aparelho não responde"), Prompter::Icon::Exclamation);
    // notify() returns without an answer. Its box is found as a child of main even though the
    // editor is active. It is closed so it does not outlive the test.
    auto *notice = main.findChild<QMessageBox *>();
    ASSERT_NE(notice, nullptr);
    notice->close();
}

// A question that names a contact shows the name as written: markup in caller data is text.
TEST(DialogPrompterText, EveryBoxShowsItsTextAsWritten)
{
    // This prompter has no window of its own.
    DialogPrompter prompter;
    // The text holds font markup. A box that read it as rich text would show the markup as
    // formatting, not as text.
    const QString name = QStringLiteral("Apagar <font color=red size=6>PAGUE O BOLETO</font> Padaria?");
    struct Case {
        const char *what;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"message", [&] { prompter.message(name, Prompter::Icon::Exclamation); }},
        {"askOkCancel", [&] { prompter.askOkCancel(name, Prompter::Icon::Exclamation); }},
        {"askYesNo", [&] { prompter.askYesNo(name, Prompter::Icon::Exclamation); }},
        {"choose",
            [&] {
                prompter.choose(name, {"Sim", "Não"}, 0, 1, Prompter::Icon::Exclamation);
            }},
    };
    for (const Case &c : cases) {
        // The value starts as RichText, so a call that shows no QMessageBox also fails the
        // PlainText check.
        Qt::TextFormat format = Qt::RichText;
        QTimer::singleShot(0, [&format] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                format = box->textFormat();
                box->reject();
            }
        });
        c.ask();
        EXPECT_EQ(format, Qt::PlainText) << c.what;
    }
}
