/*
 * Tests CallRowMenu, the menu for one call row, built from the raw number and a UrlOpener, and
 * checks which row CallListView names when it asks for that menu. Actions are triggered directly,
 * and their effects are read from the clipboard, from QSignalSpy on the menu's request signals, or
 * from the URLs the recording opener saw. Which actions exist depends on the number's shape and,
 * with the three-argument constructor, on whether the number is in the phone book.
 */
#include "calllog/widgets/CallRowMenu.h"

#include "calllog/CallListModel.h"
#include "calllog/widgets/CallListView.h"
#include "common/UrlOpener.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

namespace {

// An opener that only records each URL, so the chat action can be checked without launching
// anything.
struct RecordingOpener : UrlOpener {
    QList<QUrl> opened;
    // Always reports success, so the menu's handling of a failed open is never reached in these
    // tests.
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

TEST(CallRowMenu, CopiesOpensAndAddsTheRowsNumber)
{
    RecordingOpener opener;
    CallRowMenu menu(QStringLiteral("11987654321"), opener);
    QSignalSpy card(&menu, &CallRowMenu::cardRequested);
    QSignalSpy add(&menu, &CallRowMenu::addContactRequested);

    menu.copyNumber()->trigger();
    // The plain copy puts the number on the clipboard exactly as given; the formatted copy uses
    // the area code and hyphen shape.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"11987654321");
    menu.copyFormatted()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"(11) 98765-4321");

    menu.openCard()->trigger();
    ASSERT_EQ(card.size(), 1);
    EXPECT_EQ(card[0][0].toString(), u"11987654321");
    menu.addContact()->trigger();
    ASSERT_EQ(add.size(), 1);
    EXPECT_EQ(add[0][0].toString(), u"11987654321");

    // 11987654321 has area code 11 and a 9-digit subscriber starting with 9, so it counts as a
    // mobile and gets the chat action; the URL adds the country code 55 in front.
    ASSERT_NE(menu.whatsApp(), nullptr);
    EXPECT_EQ(menu.whatsApp()->text(), u"Abrir conversa no WhatsApp");
    menu.whatsApp()->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("https://wa.me/5511987654321")));
}

TEST(CallRowMenu, ChatOnlyForMobilesAndNothingForARowWithoutNumber)
{
    RecordingOpener opener;
    // A landline, a mobile without an area code, a toll-free number and a short service number
    // each get no chat action, but copying stays available.
    for (const char *number : {"1133334444", "987654321", "08001234567", "190"}) {
        CallRowMenu menu(QString::fromLatin1(number), opener);
        EXPECT_EQ(menu.whatsApp(), nullptr) << number;
        EXPECT_TRUE(menu.copyNumber()->isEnabled()) << number;
    }
    // With a leading 0 and a carrier code the chat still goes to the mobile itself.
    CallRowMenu longDistance(QStringLiteral("01521987654321"), opener);
    // 01521987654321 splits into trunk 0, carrier 15, area 21 and subscriber 987654321; the URL
    // drops trunk and carrier and keeps 55 + 21 + 987654321.
    ASSERT_NE(longDistance.whatsApp(), nullptr);
    longDistance.whatsApp()->trigger();
    EXPECT_EQ(opener.opened.value(0), QUrl(QStringLiteral("https://wa.me/5521987654321")));

    // With no number, every action that needs one is disabled, and the chat action is not created
    // at all.
    CallRowMenu empty(QString(), opener);
    for (QAction *a : {empty.copyNumber(), empty.copyFormatted(), empty.openCard(), empty.addContact()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(empty.whatsApp(), nullptr);
}

TEST(CallRowMenu, ANumberInThePhoneBookIsEditedNotAddedAgain)
{
    RecordingOpener opener;
    // With Contact::InPhoneBook the add action is replaced by an edit action rather than shown
    // beside it.
    CallRowMenu known(QStringLiteral("1133334444"), CallRowMenu::Contact::InPhoneBook, opener);
    EXPECT_EQ(known.addContact(), nullptr);
    ASSERT_NE(known.editContact(), nullptr);
    EXPECT_EQ(known.editContact()->text(), u"Editar contato");
    QStringList texts;
    // Scanning every action also rules out a hidden or disabled add entry left in the menu.
    for (QAction *a : known.actions())
        texts << a->text();
    EXPECT_FALSE(texts.contains(u"Adicionar à agenda"));
    QSignalSpy edit(&known, &CallRowMenu::editContactRequested);
    known.editContact()->trigger();
    ASSERT_EQ(edit.size(), 1);
    EXPECT_EQ(edit[0][0].toString(), u"1133334444");

    CallRowMenu unknown(QStringLiteral("1177778888"), CallRowMenu::Contact::Unknown, opener);
    EXPECT_EQ(unknown.editContact(), nullptr);
    ASSERT_NE(unknown.addContact(), nullptr);
    EXPECT_EQ(unknown.addContact()->text(), u"Adicionar à agenda");
}

// Key_Menu and Shift+F10 each ask for the current row's menu; a plain F10 must not, so exactly two
// requests follow the three key presses.
TEST(CallListView, MenuKeyShiftF10AndRightClickAskForTheRowMenu)
{
    CallListModel model;
    CallListView view;
    view.setCallModel(&model);
    view.resize(900, 300);
    view.show();
    model.appendRows({{"1001", "R", "1", "1133334444", "Bia", "05-Dez", "14:07", "--:--:--"},
        {"1002", "E", "2", "21987654321", "Ana", "05-Dez", "14:08", "--:--:--"}});
    QSignalSpy menu(&view, &CallListView::rowMenuRequested);

    view.setCurrentIndex(model.index(1, 0));
    QTest::keyClick(&view, Qt::Key_Menu);
    QTest::keyClick(&view, Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_F10); // F10 alone is no menu key
    ASSERT_EQ(menu.size(), 2);
    for (const auto &args : menu) {
        EXPECT_EQ(args[0].toInt(), 1);
        // The number argument is the model's raw text, not the formatted display of it.
        EXPECT_EQ(args[1].toString(), u"21987654321"); // what the device sent, not the display
    }

    const QPoint firstRow = view.visualRect(model.index(0, CallListModel::Nome)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, firstRow, view.viewport()->mapToGlobal(firstRow));
    QApplication::sendEvent(view.viewport(), &click);
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[2][0].toInt(), 0);
    EXPECT_EQ(menu[2][1].toString(), u"1133334444");
    EXPECT_EQ(view.currentIndex().row(), 0);
}

} // namespace
