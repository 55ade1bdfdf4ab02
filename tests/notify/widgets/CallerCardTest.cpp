/*
 * Tests the caller card windows that CallerCards opens for a number. Each card shows the contact's
 * labelled details and notes, the newest 20 calls from the daily logs, and copy, page and edit
 * buttons that act through CallerCards signals. Before each fixture test, SetUp writes a phone
 * book with two contacts and ten daily logs into a temporary app directory, builds the book's
 * reference and loads the HistoryIndex; CallerCards reads from both. Further tests cover loading
 * while the history is held back, unknown numbers, one card per number, refreshes, the area-code
 * and formatting settings, and caller data holding markup, which must show as plain text.
 */
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"

#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "settings/DeskSettings.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <semaphore>

namespace {

// The date is fixed so that log file names and the history window do not depend on the clock.
const QDate Today(2026, 12, 13);

// Ana's number called 30 times over ten daily logs (3 a day, 04 to 13 Dec), between other calls.
class CallerCardWindow : public ::testing::Test
{
protected:
    // The files are written first, then the book is opened and referenced, then the history is
    // loaded, so both read the files just written.
    void SetUp() override
    {
        // The third argument becomes the contact's other phone, which the card lists under "Outros
        // telefones".
        PhoneRecord ana = contact(
            QStringLiteral("Ana Souza"), QStringLiteral("1133334444"), QStringLiteral("11988887777"));
        ana[PhoneRecord::Cidade] = QStringLiteral("Campinas");
        ana[PhoneRecord::Obs] = QStringLiteral("Prefere ligação à tarde");
        dir.write(QStringLiteral("phone.dat"),
            phoneDat({ana, contact(QStringLiteral("Bia"), QStringLiteral("1155556666"))}));
        // d runs from 0 to 9, which gives the days 04 Dec (Today minus 9) through 13 Dec.
        for (int d = 0; d < 10; ++d) {
            const QDate day = Today.addDays(-9 + d);
            QByteArray bytes;
            for (int c = 0; c < 3; ++c) {
                // The hour is 9, 10 or 11 and the minute is the day index. On 13 Dec (d = 9) the
                // calls are at 09:09, 10:09 and 11:09. This makes every one of Ana's calls
                // distinct, so the ordering check can be strict.
                const QString time = QStringLiteral("%1:%2")
                                         .arg(9 + c, 2, 10, QLatin1Char('0'))
                                         .arg(d, 2, 10, QLatin1Char('0'));
                // Bia's call at the same time sits in the same log, so Ana's table must pick out
                // her number, not just take every line.
                bytes += CallLogRecord {"R", "2", "", "", "1155556666", "", time, "--:--:--", "Bia"}.toLine();
                bytes += CallLogRecord {c == 1 ? "E" : "R", QString::number(c + 1), "", "", "1133334444", "",
                    time, "--:--:--", "Ana Souza"}
                             .toLine();
            }
            // File names follow logMMdd.idc; for example, 13 Dec gives log1213.idc.
            dir.write(QStringLiteral("log%1.idc").arg(day.toString(QStringLiteral("MMdd"))), bytes);
        }
        book.open();
        ASSERT_TRUE(book.GeraRef());
        history.load(dir.path(), Today);
    }

    // This reads a cell's display text from the table's model.
    static QString cell(QTableView *table, int row, int column)
    {
        return table->model()->index(row, column).data().toString();
    }

    // Members are built in the order declared. The directory exists before the book reads it, and
    // the cards, which take the book and history, are built after them and destroyed before them.
    TempAppDir dir;
    PhoneBook book {dir.path()};
    HistoryIndex history;
    CallerCards cards {book, history};
};

// Of the 30 calls, the 20 newest are all 18 from 08 to 13 Dec plus 11:03 and 10:03 on 07 Dec. That
// is why the last row is 07-Dez 10:03.
TEST_F(CallerCardWindow, AContactWithThirtyCallsShowsItsFieldsAndTheNewestTwentyInOrder)
{
    CallerCard *card = cards.open(QStringLiteral("1133334444"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ficha de Ana Souza"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Ana Souza"));
    // Cidade is shown under "Endereço". The other phone is formatted just like the card's own
    // number.
    const QString details = card->findChild<QLabel *>(QStringLiteral("details"))->text();
    // Each line says what it is; the card's own number once, formatted, the others after it.
    EXPECT_EQ(details,
        QStringLiteral("Número: (11) 3333-4444\nOutros telefones: (11) 98888-7777\nEndereço: Campinas"));
    EXPECT_EQ(card->findChild<QPlainTextEdit *>(QStringLiteral("notes"))->toPlainText(),
        QStringLiteral("Prefere ligação à tarde"));
    EXPECT_EQ(
        card->findChild<QPushButton *>(QStringLiteral("edit"))->text(), QStringLiteral("&Editar contato"));

    auto *table = card->findChild<QTableView *>(QStringLiteral("calls"));
    ASSERT_EQ(table->model()->rowCount(), 20);
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(card->findChild<QLabel *>(QStringLiteral("noCalls"))->isVisible());
    // Newest first: 13 Dec 11:09 (line 3), 10:09 (made, line 2), 09:09 ... down to 07 Dec 10:03.
    const QStringList first = {cell(table, 0, 0), cell(table, 0, 1), cell(table, 0, 2), cell(table, 0, 3)};
    EXPECT_EQ(first, (QStringList {"13-Dez", "11:09", "3", "Recebida"}));
    EXPECT_EQ(cell(table, 1, 1), QStringLiteral("10:09"));
    EXPECT_EQ(cell(table, 1, 3), QStringLiteral("Efetuada"));
    EXPECT_EQ(cell(table, 19, 0), QStringLiteral("07-Dez"));
    EXPECT_EQ(cell(table, 19, 1), QStringLiteral("10:03"));
    // Joining the date and time text orders correctly here only because every day is in December
    // and the times are zero-padded. For example, "13-Dez11:09" sorts above "13-Dez10:09".
    for (int row = 1; row < 20; ++row) {
        const QString prev = cell(table, row - 1, 0) + cell(table, row - 1, 1);
        const QString here = cell(table, row, 0) + cell(table, row, 1);
        EXPECT_GT(prev, here) << row;
    }
}

// A card opened while the start's load is held back shows the calls that came since, says the
// rest is loading, and fills in where it is once the history is in.
TEST_F(CallerCardWindow, SaysTheHistoryIsLoadingThenFillsIn)
{
    // The semaphore starts at zero, so the worker blocks in the hook until the release below, and
    // the history stays loading.
    std::binary_semaphore mayRead(0);
    history.setBeforeWorkerReads([&] { mayRead.acquire(); });
    history.startLoad(dir.path(), Today);
    // The call is added while the load is held back. The card therefore has this one 18:00 row
    // plus the loading note.
    history.add(CallLogRecord {"R", "7", "", "", "1133334444", "", "18:00", "--:--:--", "Ana Souza"}, Today);
    CallerCard *card = cards.open(QStringLiteral("1133334444"));
    ASSERT_NE(card, nullptr);
    auto *table = card->findChild<QTableView *>(QStringLiteral("calls"));
    auto *note = card->findChild<QLabel *>(QStringLiteral("noCalls"));
    EXPECT_EQ(table->model()->rowCount(), 1);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QStringLiteral("Carregando o histórico…"));
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("Ana Souza"));

    // After the release, events are pumped until loading ends, then given one more pass for
    // anything posted as it finished.
    mayRead.release();
    while (history.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    // The 18:00 call plus the 19 newest log calls make 20 rows, so the second row is 13 Dec 11:09.
    ASSERT_EQ(table->model()->rowCount(), 20);
    EXPECT_EQ(cell(table, 0, 0), QStringLiteral("13-Dez"));
    EXPECT_EQ(cell(table, 0, 1), QStringLiteral("18:00"));
    EXPECT_EQ(cell(table, 1, 1), QStringLiteral("11:09"));
    EXPECT_FALSE(note->isVisible());
}

// An unknown number shows its formatted digits as the title and hides the table. The edit button
// says "Cadastrar" and sends the raw digits.
TEST_F(CallerCardWindow, AnUnknownNumberSaysItHasNoCallsAndOffersToRegisterIt)
{
    CallerCard *card = cards.open(QStringLiteral("1177778888"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("title"))->text(), QStringLiteral("(11) 7777-8888"));
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("details"))
                    ->text()
                    .contains(QStringLiteral("Número não cadastrado")));
    EXPECT_TRUE(card->findChild<QLabel *>(QStringLiteral("noCalls"))->isVisible());
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("noCalls"))->text(),
        QStringLiteral("Nenhuma chamada deste número nos registros diários."));
    EXPECT_FALSE(card->findChild<QTableView *>(QStringLiteral("calls"))->isVisible());
    auto *edit = card->findChild<QPushButton *>(QStringLiteral("edit"));
    EXPECT_EQ(edit->text(), QStringLiteral("Cadastrar"));
    QSignalSpy edits(&cards, &CallerCards::editRequested);
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.first().first().toString(), QStringLiteral("1177778888"));
}

// Cards are keyed by number. A formatted number with the same last 8 digits finds the existing
// card rather than opening a second one.
TEST_F(CallerCardWindow, OneCardPerNumberRefreshedByANewCallWithButtonsThatAct)
{
    CallerCard *card = cards.open(QStringLiteral("1133334444"));
    EXPECT_EQ(cards.open(QStringLiteral("(11) 3333-4444")), card) << "the same last 8 digits";
    EXPECT_EQ(cards.count(), 1);
    cards.open(QStringLiteral("1155556666"));
    EXPECT_EQ(cards.count(), 2);

    // The new call goes into the history first. refresh then re-reads it for an open card and
    // opens nothing for a number that has none.
    history.add(CallLogRecord {"R", "7", "", "", "1133334444", "", "12:30", "--:--:--", "Ana Souza"}, Today);
    cards.refresh(QStringLiteral("1133334444"));
    cards.refresh(QStringLiteral("1199990000")); // no card: none opens
    EXPECT_EQ(cards.count(), 2);
    auto *table = card->findChild<QTableView *>(QStringLiteral("calls"));
    EXPECT_EQ(cell(table, 0, 1), QStringLiteral("12:30"));
    EXPECT_EQ(cell(table, 0, 2), QStringLiteral("7"));

    // The copy button puts the raw digits on the clipboard, not the formatted form.
    QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("copy")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1133334444"));
    QSignalSpy pages(&cards, &CallerCards::pageRequested);
    QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("page")), Qt::LeftButton);
    ASSERT_EQ(pages.size(), 1);
    // pageRequested carries a CallerCardInfo inside a QVariant, read back with value<>().
    EXPECT_EQ(pages.first().first().value<CallerCardInfo>().number, QStringLiteral("1133334444"));

    // Esc closes the card; closed cards go and a new call does not bring them back.
    QTest::keyClick(card->findChild<QTableView *>(QStringLiteral("calls")), Qt::Key_Escape);
    // This flushes deferred deletions, so the closed card is gone before the count is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cards.count(), 1);
    // Opening the number again after the close gives a working card.
    EXPECT_NE(cards.open(QStringLiteral("1133334444")), nullptr);
}

// Under "Comparar DDD" a contact found by the last 8 digits alone carries a "?" on its card;
// the number follows the display setting when the card is filled.
TEST_F(CallerCardWindow, UncertainNameMarkedAndNumberDisplayFollowsTheSetting)
{
    // The book and the cards follow the same DeskSettings object, so the changes made below reach
    // both.
    DeskSettings desk;
    desk.compareAreaCode = true;
    book.followDeskSettings(&desk);
    cards.followDeskSettings(&desk);
    const auto title
        = [](CallerCard *card) { return card->findChild<QLabel *>(QStringLiteral("title"))->text(); };
    const auto details
        = [](CallerCard *card) { return card->findChild<QLabel *>(QStringLiteral("details"))->text(); };

    CallerCard *same = cards.open(QStringLiteral("1133334444"));
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(title(same), QStringLiteral("Ana Souza"));
    // Another area code, the same last 8 digits: Ana's card, marked.
    CallerCard *other = cards.open(QStringLiteral("4133334444"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(title(other), QStringLiteral("Ana Souza ?"));
    EXPECT_EQ(other->windowTitle(), QStringLiteral("Ficha de Ana Souza ?"));
    EXPECT_TRUE(details(other).startsWith(QStringLiteral("Número: (41) 3333-4444\n")));

    // With area codes no longer compared and formatting off, the refresh drops the "?" and shows
    // the number as raw digits. A newly opened unknown card also shows raw digits.
    desk.compareAreaCode = false;
    desk.formatNumbers = false;
    cards.refresh(QStringLiteral("4133334444"));
    EXPECT_EQ(title(other), QStringLiteral("Ana Souza"));
    EXPECT_TRUE(details(other).startsWith(QStringLiteral("Número: 4133334444\n")));
    EXPECT_EQ(cards.open(QStringLiteral("1177778888"))->findChild<QLabel *>(QStringLiteral("title"))->text(),
        QStringLiteral("1177778888"));
}

// What a label puts on the screen, as a screen reader reads it: a label that takes its text as
// markup shows (and reads) the rendered text without the tags.
QString shownText(QLabel *label)
{
    // This returns an empty string when no accessible interface is found for the label.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Caller data is text: a name, a field or a number holding markup shows its tags as written.
TEST(CallerCardText, MarkupInCallerDataShowsAsWritten)
{
    const QString name = QStringLiteral("<font color=red size=6>PAGUE O BOLETO</font> Padaria");
    const QString number = QStringLiteral("<h1>1133334444</h1>");

    CallerCardInfo known;
    known.number = QStringLiteral("1133334444");
    known.contact.record = 7;
    known.contact.fields[PhoneRecord::Nome] = name;
    known.contact.fields[PhoneRecord::Contato] = QStringLiteral("<b>Sr. Zé</b> & <i>filhos</i>");
    known.contact.fields[PhoneRecord::Cidade] = QStringLiteral("<a href=\"http://x.example\">Campinas</a>");
    // The card is built on its own here, without CallerCards or a book, and show() fills it
    // straight from a CallerCardInfo.
    CallerCard card;
    card.show(known);
    auto *title = card.findChild<QLabel *>(QStringLiteral("title"));
    auto *details = card.findChild<QLabel *>(QStringLiteral("details"));
    // Both sides are compared as std::string, so a mismatch prints both texts.
    EXPECT_EQ(shownText(title).toStdString(), name.toStdString());
    EXPECT_EQ(card.windowTitle(), QStringLiteral("Ficha de ") + name);
    EXPECT_TRUE(shownText(details).contains(QStringLiteral("<b>Sr. Zé</b> & <i>filhos</i>")))
        << shownText(details).toStdString();
    EXPECT_TRUE(shownText(details).contains(QStringLiteral("<a href=\"http://x.example\">Campinas</a>")));

    CallerCardInfo unknown;
    unknown.number = number; // from the broker, unchecked
    // With formatting off, the title is the number exactly as received, tags included.
    unknown.formatNumbers = false;
    card.show(unknown);
    EXPECT_EQ(shownText(title).toStdString(), number.toStdString());
    // The number is the title; the details do not repeat it.
    EXPECT_EQ(shownText(details), QStringLiteral("Número não cadastrado"));
}

} // namespace

TEST_F(CallerCardWindow, EveryLineIsLabelledAndAPageIsOfferedOnlyWhenOneIsSet)
{
    // The other phone is the card's own number in formatted form. It is checked below to appear
    // only once.
    PhoneRecord caio = contact(
        QStringLiteral("Caio Lima"), QStringLiteral("1133335555"), QStringLiteral("(11) 3333-5555"));
    caio[PhoneRecord::LFone3] = QStringLiteral("1144446666");
    caio[PhoneRecord::Contato] = QStringLiteral("Recepção");
    caio[PhoneRecord::Endereco] = QStringLiteral("Rua A, 10");
    caio[PhoneRecord::Uf] = QStringLiteral("SP");
    caio[PhoneRecord::Mail1] = QStringLiteral("caio@example.com");
    caio[PhoneRecord::Homepage] = QStringLiteral("caio.example.com");
    // The record is saved in slot 3, then the reference is rebuilt so that the lookup can find
    // Caio.
    book.saveRecord(3, caio);
    ASSERT_TRUE(book.GeraRef());
    // Any number other than Caio's gets an empty QUrl. The card then greys out its page button and
    // gives it a tooltip.
    cards.setPageAddress([](const CallerCardInfo &info) {
        return info.number == u"1133335555" ? QUrl(QStringLiteral("https://crm.example/1133335555")) : QUrl();
    });

    CallerCard *card = cards.open(QStringLiteral("1133335555"));
    ASSERT_NE(card, nullptr);
    const QString details = card->findChild<QLabel *>(QStringLiteral("details"))->text();
    // The lines come in a fixed order. Address and UF are joined with ", " on the Endereço line.
    EXPECT_EQ(details.split(u'\n'),
        (QStringList {"Número: (11) 3333-5555", "Contato: Recepção", "Outros telefones: (11) 4444-6666",
            "Endereço: Rua A, 10, SP", "E-mail: caio@example.com", "Página: caio.example.com"}));
    EXPECT_EQ(details.count(QStringLiteral("3333-5555")), 1);
    EXPECT_TRUE(card->findChild<QPushButton *>(QStringLiteral("page"))->isEnabled());

    // No address for Ana: the button is there but greyed, and says why.
    CallerCard *ana = cards.open(QStringLiteral("1133334444"));
    auto *page = ana->findChild<QPushButton *>(QStringLiteral("page"));
    EXPECT_FALSE(page->isEnabled());
    EXPECT_FALSE(page->toolTip().isEmpty());
    QSignalSpy pages(&cards, &CallerCards::pageRequested);
    // Clicking the disabled button emits nothing.
    QTest::mouseClick(page, Qt::LeftButton);
    EXPECT_EQ(pages.size(), 0);

    // An unknown number is the title alone, not repeated below it.
    CallerCard *unknown = cards.open(QStringLiteral("1177778888"));
    EXPECT_EQ(unknown->findChild<QLabel *>(QStringLiteral("details"))->text(),
        QStringLiteral("Número não cadastrado"));
}
