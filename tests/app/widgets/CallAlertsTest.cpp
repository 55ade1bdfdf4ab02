// Calls from the device simulator through the real main window to the call alerts: the
// desktop notification shown by a real daemon, its action opening the caller card, the card
// from a double-click on the call, and a command that cannot run.
#include "MainWindowFixture.h"
#include "calllog/widgets/CallListView.h"
#include "calllog/widgets/CallRowMenu.h"
#include "notify/DesktopNotifier.h"
#include "notify/NotificationSession.h"
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "support/CidsimProcess.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusMessage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Pumps the event loop in slices of at most 20 ms until the predicate holds, and returns false
// once the deadline (10 s by default) has passed. The predicate is checked before every slice, so
// a condition that already holds returns true at once without processing any events.
template<typename Predicate> bool waitFor(Predicate done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Every test gets a simulator in fast mode linked as device 1, a phone.dat with one contact (Ana
// Souza, 1133334444) and a log of yesterday with two of her calls. All of it is written in SetUp,
// before start() opens the window, so the program finds it on its first load.
class CallAlerts : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The fixed clock gives 13-Dez 10:20, so today's log is log1213.idc and the new rows carry
        // "13-Dez","10:20". The earlier calls go in log1212.idc as the day before.
        clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 20, 0)));
        ASSERT_TRUE(sim.start({QStringLiteral("--fast")})) << sim.errorString().toStdString();
        // Device 1 must point at the simulator's link before the window starts, because start()
        // asserts that the serial port is already open.
        PortPaths::setDevicePath(1, sim.linkPath());
        dir.write(QStringLiteral("phone.dat"),
            phoneDat({contact(QStringLiteral("Ana Souza"), QStringLiteral("1133334444"))}));
        // Two earlier calls of Ana's number in yesterday's log.
        dir.write(QStringLiteral("log1212.idc"),
            CallLogRecord {"R", "4", "", "", "1133334444", "12-Dez", "16:45", "--:--:--", "Ana Souza"}
                    .toLine()
                + CallLogRecord {"E", "2", "", "", "1133334444", "12-Dez", "09:15", "--:--:--", "Ana Souza"}
                      .toLine());
    }
    void start()
    {
        startWindow();
        ASSERT_TRUE(state->serial.isOpen());
    }
    // A received call from the simulator, listed by the program.
    void callFrom(const QByteArray &number)
    {
        // The row count is taken before the command, so the wait ends on the new row and not on
        // rows already listed. The test fails if nothing arrives within the 10 s default.
        const int rows = state->callList.rowCount();
        sim.command("call 1 " + number + " 2");
        ASSERT_TRUE(waitFor([&] { return state->callList.rowCount() > rows; }));
    }
    // Reads the display text of one cell through the table's model, not the painted widget.
    static QString cell(QTableView *table, int row, int column)
    {
        return table->model()->index(row, column).data().toString();
    }

    CidsimProcess sim;
};

} // namespace

TEST_F(CallAlerts, ACallShowsTheContactsNameOnTheDesktopAndTheActionOpensTheCard)
{
    NotificationSession session;
    DESKTOP_REQUIRED(session.ready(), session.why());
    start();
    // The notifier is moved onto the test session's bus, where the dunst calls below reach the
    // same daemon that shows the notification.
    state->notifier->setBus(session.bus());
    QList<uint> shown;
    QObject::connect(state->notifier, &DesktopNotifier::shown, [&](uint id) { shown << id; });

    callFrom("1133334444");
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    // The call by itself only notifies; no caller card is created until the notification's action
    // asks for one.
    EXPECT_EQ(window->callerCards().count(), 0) << "the card waits to be asked for";

    // Sends a blocking method call, waiting at most 5 s, to the daemon's control interface
    // org.dunstproject.cmd0 at the notifications path. The callers only check that the reply is
    // not an error message.
    const auto dunst = [&](const QString &method, const QVariantList &args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.dunstproject.cmd0"),
            method);
        m.setArguments(args);
        return session.bus().call(m, QDBus::Block, 5000);
    };
    // Asks the daemon to invoke the notification's action. The program's answer to that action
    // opens the card, so the next line polls for the card instead of expecting it at once.
    ASSERT_NE(dunst(QStringLiteral("NotificationAction"), {QVariant::fromValue(uint(0))}).type(),
        QDBusMessage::ErrorMessage);
    ASSERT_TRUE(waitFor([&] { return window->callerCards().card(QStringLiteral("1133334444")) != nullptr; }));
    CallerCard *card = window->callerCards().card(QStringLiteral("1133334444"));
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Ana Souza"));
    auto *table = card->findChild<QTableView *>(QStringLiteral("calls"));
    // There are three rows: today's call plus the two read from log1212.idc. Row 1 carries the
    // fields of the "E","2" record at 09:15, shown as "2" and "Efetuada".
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(QStringList({cell(table, 0, 0), cell(table, 0, 1), cell(table, 0, 2), cell(table, 0, 3)}),
        QStringList({"13-Dez", "10:20", "1", "Recebida"}));
    EXPECT_EQ(QStringList({cell(table, 1, 0), cell(table, 1, 1), cell(table, 1, 2), cell(table, 1, 3)}),
        QStringList({"12-Dez", "09:15", "2", "Efetuada"}));

    // What the daemon showed, read back from its history once closed.
    ASSERT_NE(dunst(QStringLiteral("NotificationCloseAll")).type(), QDBusMessage::ErrorMessage);
    QString summary;
    // The history is polled because closing happens in the daemon. Each poll walks the reply's
    // array of maps, one per notification, and keeps the summary of the last entry. The summary is
    // unwrapped when it comes as a D-Bus variant.
    ASSERT_TRUE(waitFor([&] {
        const QDBusMessage history = dunst(QStringLiteral("NotificationListHistory"));
        // An error reply or one without arguments counts as not ready yet, so the poll retries
        // until the 10 s deadline.
        if (history.type() == QDBusMessage::ErrorMessage || history.arguments().isEmpty())
            return false;
        const QDBusArgument list = history.arguments().first().value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QVariantMap entry;
            list >> entry;
            const QVariant v = entry.value(QStringLiteral("summary"));
            summary
                = v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant().toString() : v.toString();
        }
        list.endArray();
        return !summary.isEmpty();
    }));
    EXPECT_EQ(summary, QStringLiteral("Ana Souza"));

    // A new call from the same number refreshes the open card.
    callFrom("1133334444");
    // The lookup returns the same CallerCard pointer, so a second call from a number refreshes the
    // open card; its table grows from 3 rows to 4.
    EXPECT_EQ(window->callerCards().card(QStringLiteral("1133334444")), card);
    EXPECT_EQ(table->model()->rowCount(), 4);
}

TEST_F(CallAlerts, ADoubleClickOrEnterOpensTheCardInFrontAndCadastrarOpensTheEditorWithTheNumber)
{
    start();
    callFrom("1177778888");
    CallListView *view = window->callListView();
    // The centre of row 0's first cell is where both the click and the double-click land.
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // Returns the first visible Cidcadastro among the top-level widgets, or null when none is
    // shown.
    const auto shownEditor = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = qobject_cast<Cidcadastro *>(w); e && e->isVisible())
                return e;
        return static_cast<Cidcadastro *>(nullptr);
    };
    // A double-click is a click and then the second press. The click's editor waits for the
    // double-click interval, so it is not under the pointer for the second press; it opens
    // then, and the card after it, in front.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    // Right after the single click no editor may be visible, since the click's editor waits out
    // the double-click interval.
    EXPECT_EQ(shownEditor(), nullptr) << "the editor opened within the double-click interval";
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    CallerCard *card = window->callerCards().card(QStringLiteral("1177778888"));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(shownEditor(), nullptr) << "the click still opens the editor";
    // The card must become the active window within 3 s, which means it ends up ahead of the
    // editor that the click opened.
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == card; }, 3000));
    // box() can return null for a field without a box; those fields are skipped. Every box that
    // exists must have no selected text.
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        if (QLineEdit *box = shownEditor()->box(PhoneRecord::Field(f)))
            EXPECT_FALSE(box->hasSelectedText()) << f;
    // Both windows are closed so that the Enter path starts with no editor visible and the card
    // hidden.
    shownEditor()->close();
    card->close();
    // Enter on the selected row opens the card too.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    // The card pointer kept from before is visible again, so closing the card hides it without
    // removing it from callerCards().
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(shownEditor(), nullptr);
    // The table has one row because 1177778888 has no earlier calls in the logs.
    EXPECT_EQ(card->findChild<QTableView *>(QStringLiteral("calls"))->model()->rowCount(), 1);
    auto *edit = card->findChild<QPushButton *>(QStringLiteral("edit"));
    // The button reads "Cadastrar" for a number with no contact. Clicking it opens the editor with
    // the number in LFone1 and an empty name.
    ASSERT_EQ(edit->text(), QStringLiteral("Cadastrar"));
    QTest::mouseClick(edit, Qt::LeftButton);
    Cidcadastro *editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->box(PhoneRecord::LFone1)->text(), QStringLiteral("1177778888"));
    EXPECT_EQ(editor->box(PhoneRecord::Nome)->text(), QString());
}

// "Comparar DDD" on: a call from another area code with Ana's last 8 digits is listed under
// her name with a "?", formatted, while the daily log keeps the digits and the bare name. The
// row's menu (menu key) then copies, opens her card, adds a contact and, for a mobile, the chat.
TEST_F(CallAlerts, UncertainNameAndTheCallRowMenu)
{
    start();
    // With the area code comparison on, 4133334444 matches Ana's 1133334444 on the last 8 digits,
    // so the row is named with a "?" added.
    state->desk.compareAreaCode = true;
    callFrom("4133334444");
    CallListView *view = window->callListView();
    const auto shown = [&](int column) { return view->model()->index(0, column).data().toString(); };
    EXPECT_EQ(shown(CallListModel::Nome), QStringLiteral("Ana Souza ?"));
    EXPECT_EQ(shown(CallListModel::Telefone), QStringLiteral("(41) 3333-4444"));
    // The log line keeps the raw digits and the bare name, without the "?" or the formatting shown
    // in the list.
    EXPECT_TRUE(dir.read(QStringLiteral("log1213.idc"))
                    .endsWith("\"4133334444\",\"13-Dez\",\"10:20\",\"--:--:--\",\"Ana Souza\"\r\n"));
    state->desk.formatNumbers = false;
    // The desk settings change only reaches the list through deskSettingsChanged(). After it, the
    // same row shows the bare digits.
    state->deskSettingsChanged();
    EXPECT_EQ(shown(CallListModel::Telefone), QStringLiteral("4133334444"));

    // The newer call becomes row 0, and the menu is opened on that row.
    callFrom("21987654321");
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Menu);
    auto *menu = window->findChild<CallRowMenu *>(QStringLiteral("callRowMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->number(), QStringLiteral("21987654321"));
    menu->copyFormatted()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("(21) 98765-4321"));
    menu->whatsApp()->trigger();
    // The chat link goes through the test's opener, which records the URL instead of opening it.
    EXPECT_EQ(opener.opened.value(0), QUrl(QStringLiteral("https://wa.me/5521987654321")));
    menu->openCard()->trigger();
    ASSERT_NE(window->callerCards().card(QStringLiteral("21987654321")), nullptr);
    EXPECT_TRUE(window->callerCards().card(QStringLiteral("21987654321"))->isVisible());
    menu->addContact()->trigger();
    menu->close();
    Cidcadastro *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<Cidcadastro *>(w); e && e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->box(PhoneRecord::LFone1)->text(), QStringLiteral("21987654321"));
    EXPECT_EQ(editor->box(PhoneRecord::Nome)->text(), QString());
    // The editor shows the next record number, one past RecordCount: with the single contact of
    // phone.dat that is 2.
    EXPECT_EQ(editor->DisplayReg1()->text(), QString::number(state->phoneBook.state.RecordCount + 1));
}

// A known caller's menu edits its contact; an unknown one's adds it, and once saved the
// number's rows are named while the daily log keeps the "-" it wrote.
TEST_F(CallAlerts, TheRowMenuEditsAKnownContactAndNamesTheRowsOfANumberJustAdded)
{
    start();
    callFrom("1133334444");
    CallListView *view = window->callListView();
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Menu);
    auto *menu = window->findChild<CallRowMenu *>(QStringLiteral("callRowMenu"));
    ASSERT_NE(menu, nullptr);
    // For a caller already in the phone book the menu offers only editing: addContact is null and
    // editContact is present.
    EXPECT_EQ(menu->addContact(), nullptr);
    ASSERT_NE(menu->editContact(), nullptr);
    EXPECT_EQ(menu->editContact()->text(), QStringLiteral("Editar contato"));
    menu->editContact()->trigger();
    menu->close();
    // Pending deferred deletions are run now, before the scan for the editor and before the row
    // menu is looked up again below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cidcadastro *editor = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<Cidcadastro *>(w); e && e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->box(PhoneRecord::Nome)->text(), QStringLiteral("Ana Souza"));

    // After these three calls row 0 and row 2 are 1177778888, row 1 is 1199990000 and row 3 is
    // Ana's call.
    callFrom("1177778888");
    callFrom("1199990000");
    callFrom("1177778888");
    const auto name
        = [&](int row) { return view->model()->index(row, CallListModel::Nome).data().toString(); };
    ASSERT_EQ(name(0), QStringLiteral("-"));
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Menu);
    menu = window->findChild<CallRowMenu *>(QStringLiteral("callRowMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->editContact(), nullptr);
    ASSERT_NE(menu->addContact(), nullptr);
    menu->addContact()->trigger();
    menu->close();
    // The editor found earlier is reused: adding a contact loads the new number into it and does
    // not open another window.
    ASSERT_EQ(editor->box(PhoneRecord::LFone1)->text(), QStringLiteral("1177778888"));
    editor->box(PhoneRecord::Nome)->setText(QStringLiteral("Carla Dias"));
    // Saving names every row of 1177778888 in the list, while row 1 (1199990000) keeps "-". The
    // log keeps both lines it wrote with "-", counted as 2.
    editor->Salvar_Click();
    ASSERT_TRUE(waitFor([&] { return name(0) == QStringLiteral("Carla Dias"); })) << name(0).toStdString();
    EXPECT_EQ(name(1), QStringLiteral("-")) << "another number";
    EXPECT_EQ(name(2), QStringLiteral("Carla Dias"));
    EXPECT_EQ(name(3), QStringLiteral("Ana Souza"));
    EXPECT_EQ(dir.read(QStringLiteral("log1213.idc"))
                  .count("\"1177778888\",\"13-Dez\",\"10:20\",\"--:--:--\",\"-\""),
        2);
}

TEST_F(CallAlerts, ACommandThatCannotRunIsOnTheStatusBarAndTheCallIsListedAndLogged)
{
    start();
    // The command points at a script that does not exist, with {numero} as its argument.
    state->alerts.commandLine = dir.file(QStringLiteral("nao-existe.sh")) + QStringLiteral(" {numero}");
    // Opening the card on each call lets the test check that the failed command does not stop the
    // card from opening.
    state->alerts.openCardEachCall = true;
    callFrom("1133334444");
    EXPECT_TRUE(dir.read(QStringLiteral("log1213.idc")).contains("\"1133334444\""));
    EXPECT_TRUE(dir.read(QStringLiteral("comandos.log")).contains("o programa não existe"));
    // The status bar names the program's path and the reason, the same reason written to
    // comandos.log.
    EXPECT_EQ(problemPanel(),
        QStringLiteral("Comando não executado: %1 (o programa não existe)")
            .arg(dir.file(QStringLiteral("nao-existe.sh"))));
    ASSERT_NE(window->callerCards().card(QStringLiteral("1133334444")), nullptr)
        << "abrir a ficha a cada chamada";
}
