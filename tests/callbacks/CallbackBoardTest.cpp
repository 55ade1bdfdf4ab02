// A desk's view of the callback list: requests checked before they leave, the states the keeper
// publishes shown in the desk's order, refusals told to the desk that asked, messages for this
// desk only. Two boards are joined to a real book as the broker would join them.
#include "CallbackFixtures.h"

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackBook.h"
#include "callbacks/CallbackMessages.h"
#include "common/Clock.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

using namespace CallbackFixtures;
using State = CallbackItem::State;

namespace {

// One office's topics, shared by every board; the send function checks each request's topic
// against them.
const OfficeTopics Topics(QStringLiteral("duvcid/recepcao"), QStringLiteral("Recepcao"));

// The book, and the boards that see every state it publishes and their own answers.
class Office
{
public:
    // The book has to load before any board joins; a failure is reported, but the test carries on.
    Office() { EXPECT_TRUE(book.load()) << book.errorString().toStdString(); }

    // Creates a desk's board whose send function records each payload and, while deliver is set,
    // applies it to the book at once, doing the broker's part; the returned reference stays valid
    // because the board lives in a unique_ptr owned by boards.
    CallbackBoard &board(const QString &desk)
    {
        auto b = std::make_unique<CallbackBoard>(
            Topics, desk, nameOf(desk), [this, desk](const QString &topic, const QByteArray &payload) {
                EXPECT_EQ(topic, Topics.callbackRequest(desk));
                sent.append(payload);
                if (deliver)
                    apply(desk, payload);
                return true;
            });
        boards.push_back(std::move(b));
        return *boards.back();
    }

    void apply(const QString &desk, const QByteArray &payload)
    {
        // Advancing a second before each request keeps a run of requests from one desk under the
        // book's per-second limit.
        clock.advanceSecs(1);
        const CallbackBook::Outcome out = book.apply(desk, payload);
        // A change is published to every board, as a retained state would be, while an answer goes
        // only to the board of the desk that sent the request.
        if (out.changed)
            for (auto &b : boards)
                b->takeState(out.item.id, out.item.encode());
        if (out.answer)
            for (auto &b : boards)
                if (b->deskId() == desk)
                    b->takeAnswer(out.answerPayload());
    }

    TempAppDir dir;
    FixedClock clock {at(5, 10, 0)};
    CallbackBook book {dir.path(), clock};
    std::vector<std::unique_ptr<CallbackBoard>> boards;
    QList<QByteArray> sent;
    // While true, each sent payload is applied to the book inside the send call itself.
    bool deliver = true;
};

// A call from the reception desk whose event id ends in sequence and whose minute is sequence, so
// call(1) came before call(2).
CallbackItem::Call call(int sequence, const QString &number = QStringLiteral("(11) 3333-4444"))
{
    return {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:%1").arg(sequence), number,
        QStringLiteral("Fulano"), at(5, 9, sequence)};
}

} // namespace

TEST(CallbackBoard, AMarkAtOneDeskIsShownAtTheOtherAndOfTwoTakersTheLoserIsToldWhoHasIt)
{
    Office office;
    CallbackBoard &ana = office.board(Ana);
    CallbackBoard &bia = office.board(Bia);
    QStringList biaRefusals;
    QObject::connect(&bia, &CallbackBoard::refused,
        [&](const QString &, const QString &, const QString &reason) { biaRefusals.append(reason); });

    // Ana marks call 2 first, so her request is the older one even though call 1 came in earlier.
    ASSERT_FALSE(ana.mark(call(2), QStringLiteral("quer orçamento")).isEmpty());
    ASSERT_FALSE(bia.mark(call(1)).isEmpty());
    ASSERT_EQ(bia.shownItems().size(), 2);
    // Oldest request first, whoever marked it.
    EXPECT_EQ(bia.shownItems()[0].call.eventId, call(2).eventId);
    EXPECT_EQ(bia.shownItems()[0].askedByName, QStringLiteral("Ana"));
    EXPECT_EQ(bia.shownItems()[0].note, QStringLiteral("quer orçamento"));
    EXPECT_EQ(ana.openCount(), 2);
    const QString first = bia.shownItems()[0].id;

    // Delivery happens inside each call, so Ana's take is applied first and Bia's is refused with
    // a reason naming Ana.
    ana.take(first);
    bia.take(first);
    EXPECT_EQ(biaRefusals, QStringList {CallbackMessages::AlreadyTaken.arg(QStringLiteral("Ana"))});
    for (const CallbackBoard *b : {&ana, &bia}) {
        EXPECT_EQ(b->item(first)->state, State::Taken);
        EXPECT_EQ(b->item(first)->takerName, QStringLiteral("Ana"));
    }

    // Once closed, the item leaves the shown list and the open count on both boards, but it is
    // still listed under the number, which both calls share; here it is at index 0.
    ana.done(first, CallbackItem::Result::NoAnswer);
    for (const CallbackBoard *b : {&ana, &bia}) {
        ASSERT_EQ(b->shownItems().size(), 1);
        EXPECT_NE(b->shownItems()[0].id, first);
        EXPECT_EQ(b->openCount(), 1);
        // Closed, it stays in the number's history.
        ASSERT_EQ(b->itemsOfNumber(QStringLiteral("1133334444")).size(), 2);
        EXPECT_EQ(b->itemsOfNumber(QStringLiteral("1133334444"))[0].result, CallbackItem::Result::NoAnswer);
    }
    // After closing, call 2 no longer leads to an item, while call 1 still does.
    EXPECT_FALSE(ana.itemOfCall(call(2).eventId));
    EXPECT_TRUE(ana.itemOfCall(call(1).eventId));
}

TEST(CallbackBoard, AMessageIsShownToItsDeskOnlyUntilReadAndRaisedOnce)
{
    Office office;
    CallbackBoard &ana = office.board(Ana);
    CallbackBoard &bia = office.board(Bia);
    CallbackBoard &caio = office.board(Caio);
    int biaRaised = 0, caioRaised = 0, anaRaised = 0;
    QObject::connect(&bia, &CallbackBoard::messageArrived, [&] { ++biaRaised; });
    QObject::connect(&caio, &CallbackBoard::messageArrived, [&] { ++caioRaised; });
    QObject::connect(&ana, &CallbackBoard::messageArrived, [&] { ++anaRaised; });

    // A message for Bia is shown, counted unread and raised only at Bia's board, and its markup is
    // kept as plain note text.
    ana.sendMessage(Bia, QStringLiteral("Bia"), QStringLiteral("<b>Ligar</b> para a Padaria antes das 17h"));
    ASSERT_EQ(bia.shownItems().size(), 1);
    EXPECT_EQ(bia.shownItems()[0].note, QStringLiteral("<b>Ligar</b> para a Padaria antes das 17h"));
    EXPECT_EQ(bia.unreadCount(), 1);
    EXPECT_TRUE(caio.shownItems().isEmpty());
    EXPECT_TRUE(ana.shownItems().isEmpty()) << "the writer does not get its own message";
    EXPECT_EQ(biaRaised, 1);
    EXPECT_EQ(caioRaised + anaRaised, 0);

    // The broker sends every retained state again at a new subscription: not a new message.
    const CallbackItem same = bia.shownItems()[0];
    // Replaying an identical state must not raise messageArrived a second time.
    bia.takeState(same.id, same.encode());
    EXPECT_EQ(biaRaised, 1);

    bia.markRead(same.id);
    EXPECT_TRUE(bia.shownItems().isEmpty());
    EXPECT_EQ(bia.item(same.id)->state, State::Read);

    // An empty desk and name address every desk: each board except the writer's raises and counts
    // it.
    ana.sendMessage({}, {}, QStringLiteral("reunião às 16h"));
    EXPECT_EQ(biaRaised, 2);
    EXPECT_EQ(caioRaised, 1);
    EXPECT_EQ(caio.unreadCount(), 1);
    EXPECT_EQ(ana.unreadCount(), 0);
    // Boards learn desk names from the states they receive, so Caio knows Ana's name from her
    // message.
    EXPECT_EQ(caio.knownDesks().value(Ana), QStringLiteral("Ana"));
}

TEST(CallbackBoard, RequestsTheStationWouldRefuseNeverLeaveTheDesk)
{
    Office office;
    CallbackBoard &ana = office.board(Ana);
    QStringList failures;
    QObject::connect(&ana, &CallbackBoard::requestFailed, [&](const QString &why) { failures.append(why); });

    // A note of 501 characters and an empty message are both refused on the desk, each reported
    // through requestFailed in call order, and neither is sent.
    EXPECT_TRUE(ana.mark(call(1), QString(501, u'x')).isEmpty());
    EXPECT_TRUE(ana.sendMessage({}, {}, QString()).isEmpty());
    EXPECT_EQ(failures, (QStringList {CallbackMessages::NoteTooLong, CallbackMessages::EmptyMessage}));
    EXPECT_TRUE(office.sent.isEmpty());
    // Exactly at the limit it goes.
    EXPECT_FALSE(ana.mark(call(1), QString(500, u'x')).isEmpty());
    EXPECT_EQ(office.sent.size(), 1);
}

TEST(CallbackBoard, StatesThatAreNotItemsAreCountedAndAnEmptyOneRemovesTheItem)
{
    Office office;
    CallbackBoard &ana = office.board(Ana);
    ana.mark(call(1));
    // value(0) yields a default item when nothing is shown, so the id check catches a mark that
    // produced no item.
    const CallbackItem item = ana.shownItems().value(0);
    ASSERT_FALSE(item.id.isEmpty());
    int changes = 0;
    QObject::connect(&ana, &CallbackBoard::listChanged, [&] { ++changes; });

    struct Bad {
        const char *what;
        QString topicId;
        QByteArray payload;
    };
    CallbackItem other = item;
    // The same content under a different id, to be delivered on this item's topic.
    other.id = QStringLiteral("00000000-99");
    // Each bad state has to be counted as dropped, leave the stored item as it was and emit no
    // listChanged.
    const Bad bad[] = {
        {"not JSON", item.id, "{nope"},
        {"another item's state under this id", item.id, other.encode()},
        {"a state cut short", item.id, item.encode().left(40)},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        const int before = ana.droppedCount();
        ana.takeState(b.topicId, b.payload);
        EXPECT_EQ(ana.droppedCount(), before + 1);
        EXPECT_EQ(ana.item(item.id), item);
    }
    EXPECT_EQ(changes, 0);

    // An empty payload removes the item and changes the list exactly once.
    ana.takeState(item.id, {});
    EXPECT_FALSE(ana.item(item.id));
    EXPECT_TRUE(ana.shownItems().isEmpty());
    EXPECT_EQ(changes, 1);
}
