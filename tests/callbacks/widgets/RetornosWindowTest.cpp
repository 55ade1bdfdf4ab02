// The "Retornos" window on a desk's board: what it lists and in which order, what each button
// does to the selected row, the station's answers in its notice, and its dialogs.
#include "BoardFixture.h"

#include "callbacks/CallbackMessages.h"
#include "callbacks/widgets/CallbackDialogs.h"
#include "callbacks/widgets/RetornosWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace CallbackFixtures;
using State = CallbackItem::State;

namespace {

// Each test gets a board fixture loaded with the same mixed items and a window bound to it. The
// helpers reach widgets by caption, object name or type, so the tests drive the window the way a
// user sees it.
class RetornosWindowTest : public ::testing::Test
{
protected:
    // Items are published out of time order so the tests can see the window sort them. There are
    // three open callbacks (one pending, one taken by this desk, one taken by Caio), one done
    // callback, and three messages. Of the messages, only Bia's message to all desks is expected
    // in the list, which gives four rows.
    void SetUp() override
    {
        // Ana is this desk, as the comment on message 7 marks. The extra call-again time makes row
        // 1 show the "ligou de novo" suffix.
        CallbackItem mine = BoardFixture::callback(2, State::Taken, at(5, 9, 0), Ana);
        mine.calledAgain = {at(5, 11, 5)};
        for (const CallbackItem &item : {
                 BoardFixture::callback(3, State::Pending, at(5, 9, 30)), mine,
                 BoardFixture::callback(1, State::Taken, at(5, 8, 30), Caio),
                 BoardFixture::callback(4, State::Done, at(5, 7, 0), Ana), // closed: not listed
                 BoardFixture::message(5, Bia, {}, QStringLiteral("Ligar para a Padaria antes das 17h")),
                 BoardFixture::message(6, Bia, Caio, QStringLiteral("para o Caio")), // another desk's
                 BoardFixture::message(7, Ana, {}, QStringLiteral("escrito aqui")), // this desk's own
             })
            f.publish(item);
        window.show();
    }

    // Captions are matched exactly, so a caption ending in an ellipsis must use the same
    // character. When nothing matches, a non-fatal failure names the caption and null is returned.
    QPushButton *button(const QString &text) const
    {
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    QString cell(int row, int column) const { return window.model().text(row, column); }
    // Found by object name, so every notice check depends on the label keeping that name.
    QLabel *notice() const { return window.findChild<QLabel *>(QStringLiteral("avisoRetornos")); }
    // Takes the last of the matching children, so after a second click the helper returns the
    // dialog opened by that click. It returns null when no such dialog exists.
    template<typename D> D *dialog() const
    {
        const QList<D *> found = window.findChildren<D *>();
        return found.isEmpty() ? nullptr : found.constLast();
    }

    BoardFixture f;
    // Declared after the fixture because members are built in declaration order and the window
    // needs the board when it is constructed.
    RetornosWindow window {f.board};
};

} // namespace

TEST_F(RetornosWindowTest, OpenCallbacksOldestFirstThenUnreadMessagesWithTheirStates)
{
    auto *view = window.findChild<QTableView *>(QStringLiteral("listaRetornos"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Retornos"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Retornos"));
    // Four rows: the done callback, the message to another desk and the message this desk wrote
    // are left out.
    ASSERT_EQ(view->model()->rowCount(), 4);
    // Oldest first by creation time: Caio's 08:30 callback, then this desk's 09:00, then the
    // pending 09:30, even though they were published in another order.
    EXPECT_EQ(cell(0, CallbackListModel::State), QStringLiteral("Retornando — Caio, 08:40"));
    EXPECT_EQ(cell(1, CallbackListModel::State),
        QStringLiteral("Retornando — Ana, 09:10 · ligou de novo às 11:05"));
    EXPECT_EQ(cell(2, CallbackListModel::State), QStringLiteral("Pendente"));
    // A message row names its author in the Name column and leaves the Number column empty.
    EXPECT_EQ(cell(3, CallbackListModel::Name), QStringLiteral("Recado de Bia"));
    EXPECT_EQ(cell(3, CallbackListModel::Number), QString());

    // Which buttons act on each row: take, conclude, give back, mark read.
    const struct {
        int row;
        // Expected enabled state of take, conclude, give back and mark read, in that order.
        std::array<bool, 4> enabled;
    } rows[] = {
        {0, {false, false, false, false}}, // taken by another desk
        {1, {false, true, true, false}}, // taken here
        {2, {true, false, false, false}}, // pending
        {3, {false, false, false, true}}, // a message
    };
    for (const auto &r : rows) {
        view->selectRow(r.row);
        const std::array<bool, 4> shown {button(QStringLiteral("Vou retornar"))->isEnabled(),
            button(QStringLiteral("Concluído…"))->isEnabled(),
            button(QStringLiteral("Devolver"))->isEnabled(),
            button(QStringLiteral("Marcar como lido"))->isEnabled()};
        // The row number in the failure message tells which case failed.
        EXPECT_EQ(shown, r.enabled) << "row " << r.row;
    }
    // Writing a new message stays enabled with the message row selected.
    EXPECT_TRUE(button(QStringLiteral("Novo recado…"))->isEnabled());

    // The selection follows its item when the list changes around it.
    window.select(QStringLiteral("1f2e3d4c-3"));
    // A pending callback from 06:00 is older than every listed one, so it goes to row 0 and pushes
    // item 3 from row 2 to row 3. The selection must move with the item, not stay on the row
    // number.
    f.publish(BoardFixture::callback(8, State::Pending, at(5, 6, 0)));
    EXPECT_EQ(window.selectedId(), QStringLiteral("1f2e3d4c-3"));
    EXPECT_EQ(view->currentIndex().row(), 3);
    // Taken by this desk meanwhile: the buttons follow the new state.
    f.publish(BoardFixture::callback(3, State::Taken, at(5, 9, 30), Ana));
    EXPECT_FALSE(button(QStringLiteral("Vou retornar"))->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("Devolver"))->isEnabled());
}

TEST_F(RetornosWindowTest, EnterTakesTheSelectedCallbackAndTheRefusalShowsInTheNotice)
{
    auto *view = window.view();
    window.select(QStringLiteral("1f2e3d4c-3"));
    // Delete has no action here: nothing is sent and no row is removed.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(f.sent.isEmpty());
    EXPECT_EQ(view->model()->rowCount(), 4);

    // Return sends a take request for the selected item, and the notice reports it as sent until
    // an answer arrives.
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.last().value(QStringLiteral("op")).toString(), QStringLiteral("take"));
    EXPECT_EQ(f.last().value(QStringLiteral("item")).toString(), QStringLiteral("1f2e3d4c-3"));
    EXPECT_EQ(notice()->text(), QStringLiteral("Pedido enviado."));
    // Kept so the answer below can be matched to this request.
    const QString request = f.last().value(QStringLiteral("request")).toString();

    // An answer to an older request leaves the notice alone; this one's refusal is shown.
    f.answer(QStringLiteral("older"), QStringLiteral("1f2e3d4c-3"), QStringLiteral("item desconhecido"));
    EXPECT_EQ(notice()->text(), QStringLiteral("Pedido enviado."));
    // The matching refusal is shown as plain text, so its markup appears literally rather than as
    // bold.
    f.answer(request, QStringLiteral("1f2e3d4c-3"), QStringLiteral("já está com <b>Caio</b>"));
    EXPECT_EQ(notice()->text(), QStringLiteral("já está com <b>Caio</b>"));
    EXPECT_EQ(notice()->textFormat(), Qt::PlainText);

    // Accepted: the notice clears. Not handed to the connection: it says so at once.
    window.select(QStringLiteral("1f2e3d4c-2"));
    button(QStringLiteral("Devolver"))->click();
    EXPECT_EQ(f.last().value(QStringLiteral("op")).toString(), QStringLiteral("give_back"));
    // An answer with no error text counts as acceptance and empties the notice.
    f.answer(f.last().value(QStringLiteral("request")).toString(), QStringLiteral("1f2e3d4c-2"), {});
    EXPECT_EQ(notice()->text(), QString());
    // With the connection marked down, the request is not handed over and the notice shows the
    // not-sent text at once, without waiting for an answer.
    f.connected = false;
    window.select(QStringLiteral("1f2e3d4c-5"));
    button(QStringLiteral("Marcar como lido"))->click();
    EXPECT_EQ(notice()->text(), CallbackMessages::NotSent);
}

TEST_F(RetornosWindowTest, ConcludeAsksTheResultAndANoteResultNeedsItsText)
{
    window.select(QStringLiteral("1f2e3d4c-2"));
    // Item 2 is taken by this desk, the state in which conclude is enabled.
    button(QStringLiteral("Concluído…"))->click();
    auto *d = dialog<ConcludeCallbackDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Concluir retorno"));
    QStringList radios;
    for (QRadioButton *r : d->findChildren<QRadioButton *>())
        radios << r->text();
    // The four results are expected in this order among the dialog's radio buttons.
    EXPECT_EQ(radios,
        (QStringList {QStringLiteral("Falei com o cliente"), QStringLiteral("Não atendeu"),
            QStringLiteral("Número errado"), QStringLiteral("Anotação")}));
    EXPECT_EQ(d->noteField()->accessibleName(), QStringLiteral("Anotação"));
    // The field itself limits notes to 500 characters.
    EXPECT_EQ(d->noteField()->maxLength(), 500);
    EXPECT_EQ(d->concludeButton()->text(), QStringLiteral("Concluir"));

    // Choosing the note result disables Concluir until the note has text.
    d->setResult(CallbackItem::Result::Note);
    EXPECT_FALSE(d->concludeButton()->isEnabled());
    // Markup is typed here so the request below can show it travels unchanged.
    d->noteField()->insert(QStringLiteral("cliente <i>mudou</i> de número"));
    ASSERT_TRUE(d->concludeButton()->isEnabled());
    d->concludeButton()->click();
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.last().value(QStringLiteral("op")).toString(), QStringLiteral("done"));
    EXPECT_EQ(f.last().value(QStringLiteral("item")).toString(), QStringLiteral("1f2e3d4c-2"));
    // The chosen result travels as its own key beside the note text.
    EXPECT_EQ(f.last().value(QStringLiteral("result")).toString(), QStringLiteral("note"));
    EXPECT_EQ(
        f.last().value(QStringLiteral("note")).toString(), QStringLiteral("cliente <i>mudou</i> de número"));

    // Cancelled: nothing goes.
    button(QStringLiteral("Concluído…"))->click();
    dialog<ConcludeCallbackDialog>()->reject();
    // Rejecting sends nothing: the count stays at the one conclude request.
    EXPECT_EQ(f.sent.size(), 1);
}

TEST_F(RetornosWindowTest, MessagesGoToAllOrToOneDeskSeenAndAreMarkedRead)
{
    button(QStringLiteral("Novo recado…"))->click();
    auto *d = dialog<NewMessageDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Novo recado"));
    QStringList to;
    // Collects every recipient offered, in combo order.
    for (int i = 0; i < d->toField()->count(); ++i)
        to << d->toField()->itemText(i);
    // This desk is not offered to itself.
    EXPECT_EQ(
        to, (QStringList {QStringLiteral("Todas as mesas"), QStringLiteral("Bia"), QStringLiteral("Caio")}));
    EXPECT_EQ(d->textField()->accessibleName(), QStringLiteral("Recado"));
    // Send starts disabled while the text is empty.
    EXPECT_FALSE(d->sendButton()->isEnabled());
    // Index 2 is Caio: "Todas as mesas" takes index 0 and this desk is left out, so Bia is 1.
    d->toField()->setCurrentIndex(2);
    d->textField()->insert(QStringLiteral("Ligar para a Padaria"));
    d->sendButton()->click();
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.last().value(QStringLiteral("op")).toString(), QStringLiteral("message"));
    // The request names the recipient by desk id in "to" and by display name in "to_name".
    EXPECT_EQ(f.last().value(QStringLiteral("to")).toString(), Caio);
    EXPECT_EQ(f.last().value(QStringLiteral("to_name")).toString(), QStringLiteral("Caio"));
    EXPECT_EQ(f.last().value(QStringLiteral("text")).toString(), QStringLiteral("Ligar para a Padaria"));

    window.select(QStringLiteral("1f2e3d4c-5"));
    button(QStringLiteral("Marcar como lido"))->click();
    EXPECT_EQ(f.last().value(QStringLiteral("op")).toString(), QStringLiteral("read"));
    EXPECT_EQ(f.last().value(QStringLiteral("item")).toString(), QStringLiteral("1f2e3d4c-5"));
    // Read, the station publishes it so and it leaves the list.
    CallbackItem read
        = BoardFixture::message(5, Bia, {}, QStringLiteral("Ligar para a Padaria antes das 17h"));
    // The station's update sets the read state and a closing time. The window then drops the item,
    // so rowOf gives -1.
    read.state = State::Read;
    read.closedAt = at(5, 12, 0);
    f.publish(read);
    EXPECT_EQ(window.model().rowOf(QStringLiteral("1f2e3d4c-5")), -1);
}

TEST_F(RetornosWindowTest, MarkupInNotesAndNamesShowsAsTyped)
{
    CallbackItem item = BoardFixture::callback(9, State::Pending, at(5, 10, 0));
    // Tags and an entity in both note and name check that display text is never interpreted.
    item.note = QStringLiteral("<b>urgente</b> &amp; <img src=x>");
    item.call.name = QStringLiteral("<i>Fulano</i>");
    f.publish(item);
    const int row = window.model().rowOf(item.id);
    ASSERT_GE(row, 0);
    const QAbstractItemModel *model = window.view()->model();
    // The display role returns the note and the name exactly as stored.
    EXPECT_EQ(model->index(row, CallbackListModel::Note).data().toString(), item.note);
    EXPECT_EQ(model->index(row, CallbackListModel::Name).data().toString(), item.call.name);
    // The tip is the one rich-text place: the note's characters are escaped there.
    const QString tip = model->index(row, CallbackListModel::Note).data(Qt::ToolTipRole).toString();
    // Once escaped, the tag openers no longer appear as written, so neither the bold nor the image
    // is rendered.
    EXPECT_FALSE(tip.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(tip.contains(QStringLiteral("<img")));
}
