// The station's keeper of the callback list: requests applied in order, refusals with their
// reason and kind, the list on disk across restarts, compaction and the months' files.
#include "CallbackFixtures.h"

#include "callbacks/CallbackBook.h"
#include "callbacks/CallbackMessages.h"
#include "common/Clock.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

using namespace CallbackFixtures;
using Refusal = CallbackBook::Refusal;
using State = CallbackItem::State;

namespace {

// Fixture giving each test an empty directory, a fixed clock and a book loaded over both.
class CallbackBookTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(book.load()) << book.errorString().toStdString(); }

    // Applies a request that must succeed and change its item; returns the item.
    CallbackItem ok(const QString &desk, const QByteArray &payload)
    {
        clock.advanceSecs(1); // past the flood limit's second
        const CallbackBook::Outcome out = book.apply(desk, payload);
        EXPECT_TRUE(out.ok) << out.reason.toStdString();
        EXPECT_TRUE(out.changed);
        return out.item;
    }
    // Like ok, but returns the outcome unchecked so refusals can be inspected.
    CallbackBook::Outcome send(const QString &desk, const QByteArray &payload)
    {
        clock.advanceSecs(1);
        return book.apply(desk, payload);
    }
    // The list file's raw bytes, used to prove that refused or repeated requests wrote nothing.
    QByteArray file() const { return dir.read(CallbackFile::FileName); }

    TempAppDir dir;
    FixedClock clock {at(5, 10, 0)};
    CallbackBook book {dir.path(), clock};
};

TEST_F(CallbackBookTest, OfTwoDesksTakingOneItemTheFirstWinsAndTheOtherIsToldWhoHasIt)
{
    // The mark records the asking desk's name and the number as sent.
    const CallbackItem marked = ok(Bia, mark(Bia, "1133334444", 1, "quer orçamento"));
    EXPECT_EQ(marked.state, State::Pending);
    EXPECT_EQ(marked.askedByName, "Bia");
    EXPECT_EQ(marked.call.number, "1133334444");

    // Setting the clock to 10:42 fixes the time shown in the taken state; the two takes below are
    // applied in the same second, with no advance between them.
    clock.set(at(5, 10, 42));
    const CallbackBook::Outcome first = book.apply(Ana, take(Ana, marked.id));
    const CallbackBook::Outcome second = book.apply(Caio, take(Caio, marked.id));
    ASSERT_TRUE(first.ok && first.changed);
    EXPECT_EQ(first.item.stateText(), "Retornando — Ana, 10:42");
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.refusal, Refusal::Conflict);
    EXPECT_EQ(second.reason, "já está com Ana");
    EXPECT_EQ(book.refused(Refusal::Conflict), 1);
    EXPECT_EQ(book.item(marked.id)->taker, Ana);

    // The answer to the loser is JSON carrying ok false, the operation, the item id and the same
    // reason text.
    const QJsonObject answer = QJsonDocument::fromJson(second.answerPayload()).object();
    // toBool(true) defaults to true, so the check fails if the ok key is missing.
    EXPECT_EQ(answer.value("ok").toBool(true), false);
    EXPECT_EQ(answer.value("op").toString(), "take");
    EXPECT_EQ(answer.value("item").toString(), marked.id);
    EXPECT_EQ(answer.value("reason").toString(), "já está com Ana");
}

TEST_F(CallbackBookTest, ACallbackIsTakenGivenBackTakenAgainAndDoneOldestFirst)
{
    const CallbackItem later = ok(Bia, mark(Bia, "1133334444", 2));
    // This mark is applied with the clock set back, and openItems orders by that time, so it comes
    // first although it was applied last.
    clock.set(at(5, 9, 0)); // a desk whose request came late asked earlier
    const CallbackItem earlier = ok(Ana, mark(Ana, "1955556666", 1));
    EXPECT_NE(later.id, earlier.id);
    ASSERT_EQ(book.openItems().size(), 2);
    EXPECT_EQ(book.openItems()[0].id, earlier.id);

    ok(Ana, take(Ana, later.id));
    // Giving back returns the item to Pending and clears both its taker and its taken time, so
    // another desk can take it.
    const CallbackItem back = ok(Ana, giveBack(Ana, later.id));
    EXPECT_EQ(back.state, State::Pending);
    EXPECT_TRUE(back.taker.isEmpty());
    EXPECT_FALSE(back.takenAt.isValid());
    ok(Caio, take(Caio, later.id));
    // Done by the desk that holds the item records the result, its note, the closing desk and the
    // closing time.
    const CallbackItem finished
        = ok(Caio, done(Caio, later.id, CallbackItem::Result::NoAnswer, QStringLiteral("tentar à tarde")));
    EXPECT_EQ(finished.state, State::Done);
    EXPECT_EQ(finished.result, CallbackItem::Result::NoAnswer);
    EXPECT_EQ(finished.resultNote, "tentar à tarde");
    EXPECT_EQ(finished.closedByName, "Caio");
    EXPECT_EQ(finished.takerName, "Caio");
    EXPECT_TRUE(finished.closedAt.isValid());
    ASSERT_EQ(book.openItems().size(), 1);
    EXPECT_EQ(book.openItems()[0].id, earlier.id);

    // Done straight from the list, without taking it first.
    EXPECT_EQ(ok(Bia, done(Bia, earlier.id)).state, State::Done);
    EXPECT_TRUE(book.openItems().isEmpty());
    // Every step above was accepted, so no refusal of any kind was counted.
    EXPECT_EQ(book.refusedTotal(), 0);
}

TEST_F(CallbackBookTest, RefusesWhatCannotBeDoneWithAReasonAndCountsItsKind)
{
    // Sets up a callback held by Caio, a message for Ana and a closed callback, then snapshots the
    // file before the refusals.
    const QString callback = ok(Bia, mark(Bia, "1133334444", 1)).id;
    const QString forAna = ok(Bia, message(Bia, Ana, QStringLiteral("Ligar para o contador"))).id;
    const QString closed = ok(Bia, mark(Bia, "1133335555", 2)).id;
    ok(Bia, done(Bia, closed));
    ok(Caio, take(Caio, callback));
    const QByteArray before = file();

    // Each case gives the sending desk, a payload, and the refusal kind and reason it must get
    // back.
    const struct {
        const char *why;
        QString from;
        QByteArray payload;
        Refusal kind;
        QString reason;
    } cases[] = {
        {"unknown item", Ana, take(Ana, "00000000-1"), Refusal::UnknownItem, CallbackMessages::UnknownItem},
        {"payload of another desk", Ana, take(Bia, callback), Refusal::UnknownDesk,
            CallbackMessages::UnknownDesk},
        {"no desk on the topic", QString(), take(Ana, callback), Refusal::UnknownDesk,
            CallbackMessages::UnknownDesk},
        {"taken by another", Ana, done(Ana, callback), Refusal::Conflict, "já está com Caio"},
        {"give back what another has", Ana, giveBack(Ana, callback), Refusal::Conflict, "já está com Caio"},
        {"give back what nobody has", Ana, giveBack(Ana, closed), Refusal::Conflict,
            CallbackMessages::AlreadyClosed},
        {"take a closed one", Ana, take(Ana, closed), Refusal::Conflict, CallbackMessages::AlreadyClosed},
        {"done twice, by another", Ana, done(Ana, closed), Refusal::Conflict,
            CallbackMessages::AlreadyClosed},
        {"take a message", Ana, take(Ana, forAna), Refusal::Conflict, CallbackMessages::NotACallback},
        {"read a callback", Ana, read(Ana, callback), Refusal::Conflict, CallbackMessages::NotAMessage},
        {"read another desk's message", Caio, read(Caio, forAna), Refusal::Conflict,
            CallbackMessages::NotForThisDesk},
        {"mark a marked call", Ana, mark(Ana, "1133334444", 1), Refusal::Conflict,
            CallbackMessages::AlreadyMarked},
        {"mark a call without number", Ana, mark(Ana, "", 9), Refusal::Malformed, CallbackMessages::NoNumber},
        {"note too long", Ana, mark(Ana, "1133334444", 3, QString(501, u'a')), Refusal::NoteTooLong,
            CallbackMessages::NoteTooLong},
        {"not JSON", Ana, "oi", Refusal::Malformed, CallbackMessages::NotJson},
    };
    // Expected per-kind counts are built up from the table, indexed by the Refusal value, and
    // compared with the book's counters afterwards.
    std::array<int, CallbackBook::RefusalKinds> expected {};
    for (const auto &c : cases) {
        const CallbackBook::Outcome out = send(c.from, c.payload);
        EXPECT_FALSE(out.ok) << c.why;
        EXPECT_FALSE(out.changed) << c.why;
        EXPECT_EQ(out.refusal, c.kind) << c.why;
        EXPECT_EQ(out.reason, c.reason) << c.why << ": " << out.reason.toStdString();
        // Even a refused request gets an answer for the desk that sent it.
        EXPECT_TRUE(out.answer) << c.why;
        ++expected[size_t(c.kind)];
    }
    for (int kind = 0; kind < CallbackBook::RefusalKinds; ++kind)
        EXPECT_EQ(book.refused(Refusal(kind)), expected[size_t(kind)]) << "kind " << kind;
    EXPECT_EQ(book.refusedTotal(), int(std::size(cases)));
    // A refusal leaves the file exactly as it was, byte for byte.
    EXPECT_EQ(file(), before) << "a refused request wrote to the list";
    EXPECT_EQ(book.item(callback)->taker, Caio);
}

TEST_F(CallbackBookTest, ARequestDeliveredTwiceIsAnsweredWithoutASecondChange)
{
    const CallbackItem item = ok(Ana, mark(Ana, "1133334444", 1));
    const QString note = ok(Ana, message(Ana, {}, QStringLiteral("Café na copa"))).id;
    ok(Bia, take(Bia, item.id));
    const QByteArray before = file();
    // Replays of a mark, of a take by the desk that holds the item, and of a message sent again
    // within the repeat window are each answered ok with no change and nothing written.
    for (const auto &[desk, payload] :
        {std::pair {Ana, mark(Ana, "1133334444", 1)}, std::pair {Bia, take(Bia, item.id)},
            std::pair {Ana, message(Ana, {}, QStringLiteral("Café na copa"))}}) {
        const CallbackBook::Outcome out = send(desk, payload);
        EXPECT_TRUE(out.ok) << out.reason.toStdString();
        EXPECT_FALSE(out.changed);
    }
    EXPECT_EQ(file(), before);
    EXPECT_EQ(book.items().size(), 2);

    // The same text a while later is a new message.
    clock.advanceSecs(CallbackBook::RepeatMessageSecs);
    EXPECT_NE(ok(Ana, message(Ana, {}, QStringLiteral("Café na copa"))).id, note);
    const CallbackItem finished = ok(Bia, done(Bia, item.id));
    // A repeated done is answered with the finished item as it already was.
    const CallbackBook::Outcome again = send(Bia, done(Bia, item.id));
    EXPECT_TRUE(again.ok && !again.changed);
    EXPECT_EQ(again.item, finished);
}

TEST_F(CallbackBookTest, AMessageIsReadByItsDeskOrByAnyDeskWhenItIsForAll)
{
    const CallbackItem forBia = ok(Ana, message(Ana, Bia, QStringLiteral("Seu cliente ligou")));
    EXPECT_EQ(forBia.kind, CallbackItem::Kind::Message);
    EXPECT_EQ(forBia.toName, "Bia");
    const CallbackItem forAll = ok(Ana, message(Ana, {}, QStringLiteral("Reunião às 10h")));
    EXPECT_EQ(book.openItems().size(), 2);

    // A message for Bia cannot be read by Caio, but one for everyone can be read, and so closed,
    // by any desk.
    EXPECT_EQ(send(Caio, read(Caio, forBia.id)).refusal, Refusal::Conflict);
    const CallbackItem readByBia = ok(Bia, read(Bia, forBia.id));
    EXPECT_EQ(readByBia.state, State::Read);
    EXPECT_EQ(readByBia.closedByName, "Bia");
    EXPECT_EQ(ok(Caio, read(Caio, forAll.id)).closedBy, Caio);
    EXPECT_TRUE(book.openItems().isEmpty());
}

TEST_F(CallbackBookTest, AFloodIsRefusedPerDeskAndInAllAndTheDeskIsToldOnce)
{
    const QString item = ok(Ana, mark(Ana, "1133334444", 1)).id;
    // Starts a new second so that Caio's count begins at zero for the loop.
    clock.advanceSecs(1);
    // Up to MaxPerDeskPerSecond requests in one second get past the flood check, whatever else
    // they may be refused for.
    for (int i = 0; i < CallbackBook::MaxPerDeskPerSecond; ++i)
        EXPECT_NE(book.apply(Caio, take(Caio, item)).refusal, Refusal::Flood);
    const CallbackBook::Outcome first = book.apply(Caio, take(Caio, item));
    // Past the limit, even junk counts as flood rather than malformed, and only the first flooded
    // request gets an answer, so the desk is told once.
    const CallbackBook::Outcome second = book.apply(Caio, "junk");
    EXPECT_EQ(first.refusal, Refusal::Flood);
    EXPECT_EQ(first.reason, CallbackMessages::Flood);
    EXPECT_TRUE(first.answer);
    EXPECT_EQ(second.refusal, Refusal::Flood);
    EXPECT_FALSE(second.answer);
    EXPECT_EQ(book.refused(Refusal::Flood), 2);
    // Another desk is not held up by that one, and the desk is heard again a second later.
    EXPECT_TRUE(book.apply(Ana, mark(Ana, "1955556666", 2)).ok);
    clock.advanceSecs(1);
    EXPECT_NE(book.apply(Caio, take(Caio, item)).refusal, Refusal::Flood);

    // Many desks at once: past the limit for all, any desk waits.
    clock.advanceSecs(1);
    int flooded = 0;
    // MaxPerSecond + 10 different desks in one second each stay under their own limit, but the 10
    // past the total limit are refused as flood; other refusals of the empty object are not
    // counted here.
    for (int i = 0; i < CallbackBook::MaxPerSecond + 10; ++i)
        flooded += book.apply(QStringLiteral("mesa-%1").arg(i), "{}").refusal == Refusal::Flood;
    EXPECT_EQ(flooded, 10);
}

TEST_F(CallbackBookTest, OnlyKnownDesksAreHeardOnceTheyAreSet)
{
    // Once a set of known desks is given, a request from any desk outside it is refused as
    // UnknownDesk and adds no item.
    book.setKnownDesks({Ana});
    EXPECT_TRUE(send(Ana, mark(Ana, "1133334444", 1)).ok);
    const CallbackBook::Outcome stranger = send(Bia, mark(Bia, "1133335555", 2));
    EXPECT_EQ(stranger.refusal, Refusal::UnknownDesk);
    EXPECT_EQ(book.items().size(), 1);
}

TEST_F(CallbackBookTest, ACallFromTheNumberOfAnOpenCallbackMarksIt)
{
    // The same number with and without punctuation is matched as one number.
    const QString pending = ok(Ana, mark(Ana, "(11) 3333-4444", 1)).id;
    const QString taken = ok(Ana, mark(Ana, "1133334444", 2)).id;
    ok(Bia, take(Bia, taken));
    const QString finished = ok(Ana, mark(Ana, "1133334444", 3)).id;
    ok(Ana, done(Ana, finished));
    const QString other = ok(Ana, mark(Ana, "1955556666", 4)).id;

    // callArrived returns the pending and the taken item of that number, in that order; the closed
    // item, other numbers and an empty number are left alone.
    const QList<CallbackItem> changed = book.callArrived(QStringLiteral("1133334444"), at(5, 11, 5));
    QStringList ids;
    for (const CallbackItem &item : changed)
        ids << item.id;
    EXPECT_EQ(ids, QStringList({pending, taken}));
    EXPECT_EQ(book.item(pending)->calledAgainText(), "ligou de novo às 11:05");
    EXPECT_TRUE(book.item(finished)->calledAgain.isEmpty());
    EXPECT_TRUE(book.item(other)->calledAgain.isEmpty());
    EXPECT_TRUE(book.callArrived(QString(), at(5, 11, 6)).isEmpty());

    // Kept on disk, and only the last calls are kept.
    for (int i = 0; i < CallbackItem::MaxCalledAgain + 5; ++i)
        book.callArrived(QStringLiteral("1955556666"), at(6, 8, i));
    CallbackBook reopened(dir.path(), clock);
    ASSERT_TRUE(reopened.load());
    EXPECT_EQ(reopened.item(pending)->calledAgain, QList<QDateTime>({at(5, 11, 5)}));
    const QList<QDateTime> again = reopened.item(other)->calledAgain;
    ASSERT_EQ(again.size(), CallbackItem::MaxCalledAgain);
    EXPECT_EQ(again.constLast(), at(6, 8, CallbackItem::MaxCalledAgain + 4));
}

TEST_F(CallbackBookTest, TheListComesBackAfterARestartAndATornLastLineIsDropped)
{
    const QString a = ok(Ana, mark(Ana, "1133334444", 1, QStringLiteral("urgente"))).id;
    ok(Bia, take(Bia, a));
    const QString b = ok(Ana, message(Ana, Bia, QStringLiteral("Oi"))).id;
    const QList<CallbackItem> before = book.items();

    // A power cut in the middle of a line.
    const QByteArray whole = file();
    QFile f(dir.file(CallbackFile::FileName));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Appends part of an item line with no line end, as a write cut off by a power loss would
    // leave it.
    f.write("I\t{\"v\":1,\"id\":\"" + book.book().toUtf8() + "-9\",\"kind\":\"call");
    f.close();

    CallbackBook reopened(dir.path(), clock);
    ASSERT_TRUE(reopened.load()) << reopened.errorString().toStdString();
    // Loading skips the torn line: the reopened book has the same items and book identifier, and
    // the file is left untouched.
    EXPECT_EQ(reopened.items(), before);
    EXPECT_EQ(reopened.book(), book.book());
    EXPECT_EQ(file(), whole) << "the torn line was not cut off";

    // The next change reads back, and ids go on from the last one.
    clock.advanceSecs(5);
    const CallbackBook::Outcome out = reopened.apply(Bia, read(Bia, b));
    ASSERT_TRUE(out.ok);
    clock.advanceSecs(5);
    // The new id differs from the existing ones, and a third load sees the same list, including
    // Bia's read.
    const QString c = reopened.apply(Ana, mark(Ana, "1133335555", 2)).item.id;
    EXPECT_FALSE(c.isEmpty());
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    CallbackBook third(dir.path(), clock);
    ASSERT_TRUE(third.load());
    EXPECT_EQ(third.items(), reopened.items());
    EXPECT_EQ(third.item(b)->state, State::Read);
}

TEST(CallbackBookFile, CompactionKeepsOneLineAnItemAndTheSameList)
{
    TempAppDir dir;
    FixedClock clock(at(5, 10, 0));
    // The second setting is the bound the line-count check below adds to the three items.
    CallbackBook book(dir.path(), clock, {CallbackBook::DefaultKeepDays, 4});
    ASSERT_TRUE(book.load());
    QStringList ids;
    for (int i = 1; i <= 3; ++i) {
        clock.advanceSecs(1);
        ids << book.apply(Ana, mark(Ana, QStringLiteral("113333000%1").arg(i), i)).item.id;
    }
    // Four rounds of take and give-back on each of the three items make 24 changes, and each one
    // has to register as a change.
    for (int round = 0; round < 4; ++round) {
        for (const QString &id : std::as_const(ids)) {
            clock.advanceSecs(1);
            ASSERT_TRUE(book.apply(Ana, take(Ana, id)).changed);
            clock.advanceSecs(1);
            ASSERT_TRUE(book.apply(Ana, giveBack(Ana, id)).changed);
        }
    }
    // 3 marks and 24 changes: compacted along the way, never more than 3 + 4 item lines.
    const QList<QByteArray> lines = dir.read(CallbackFile::FileName).split('\n');
    EXPECT_LE(lines.size() - 2, 3 + 4);
    EXPECT_TRUE(lines.first().startsWith("B\t" + book.book().toUtf8() + "\t3"));
    // Compaction must not lose anything: a reopened book holds the same items as the live one.
    CallbackBook reopened(dir.path(), clock);
    ASSERT_TRUE(reopened.load());
    EXPECT_EQ(reopened.items(), book.items());
}

TEST(CallbackBookFile, ClosedItemsPastTheSettingMoveToTheirMonthsFileOnce)
{
    TempAppDir dir;
    FixedClock clock(at(1, 9, 0));
    // Closed items are kept for 30 days before they move to the month's file.
    CallbackBook book(dir.path(), clock, {30, 256});
    ASSERT_TRUE(book.load());
    auto apply = [&](const QString &desk, const QByteArray &payload) {
        clock.advanceSecs(1);
        return book.apply(desk, payload).item;
    };
    const CallbackItem old = apply(Ana, mark(Ana, "1133334444", 1));
    apply(Ana, done(Ana, old.id));
    const QString oldNote = apply(Ana, message(Ana, {}, QStringLiteral("Lembrete"))).id;
    apply(Bia, read(Bia, oldNote));
    const QString stillOpen = apply(Ana, mark(Ana, "1133335555", 2)).id;
    // Items closed after this jump are still inside the 30 days at the first archive run below.
    clock.set(at(20, 9, 0));
    const QString recent = apply(Ana, mark(Ana, "1133336666", 3)).id;
    apply(Ana, done(Ana, recent));
    const QString lastId = apply(Ana, mark(Ana, "1133337777", 4)).id;
    apply(Ana, done(Ana, lastId));

    // Thirty days after the first of December, the two items closed that day go.
    clock.set(at(1, 9, 0).addDays(31));
    // The order of the returned ids is not relied on, hence the sort on both sides.
    QStringList moved = book.archiveOld();
    moved.sort();
    QStringList expected {old.id, oldNote};
    expected.sort();
    EXPECT_EQ(moved, expected);
    QStringList kept;
    for (const CallbackItem &item : book.items())
        kept << item.id;
    EXPECT_EQ(kept, QStringList({stillOpen, recent, lastId}));
    // Both moved items are in the file of the month they closed in, the done callback first.
    const auto archived = CallbackFile::readArchive(dir.file(QStringLiteral("callbacks-202612.txt")));
    ASSERT_TRUE(archived);
    ASSERT_EQ(archived->size(), 2);
    EXPECT_EQ(archived->at(0).id, old.id);
    EXPECT_EQ(archived->at(0).state, State::Done);
    // A second run finds nothing left to move.
    EXPECT_TRUE(book.archiveOld().isEmpty());

    // A move stopped between its two steps: the item is in the month's file and still in the
    // list. The next start finishes it without writing it twice.
    clock.set(at(20, 9, 0).addDays(31));
    const CallbackItem recentItem = *book.item(recent);
    // Writing the item to the month's file without taking it out of the list leaves the move half
    // done.
    ASSERT_TRUE(CallbackFile(dir.path()).archive({recentItem}));
    CallbackBook reopened(dir.path(), clock, {30, 256});
    ASSERT_TRUE(reopened.load());
    QStringList movedAtLoad = reopened.movedAtLoad();
    movedAtLoad.sort();
    // By now both recent and lastId are past the setting, so load moves both, and the month's file
    // ends with four items, recent only once.
    EXPECT_EQ(movedAtLoad, QStringList({recent, lastId}));
    EXPECT_FALSE(reopened.item(recent));
    EXPECT_FALSE(reopened.item(lastId));
    EXPECT_TRUE(reopened.item(stillOpen));
    EXPECT_EQ(CallbackFile::readArchive(dir.file(QStringLiteral("callbacks-202612.txt")))->size(), 4);

    // Ids are never handed out again, though the last one left the list.
    clock.advanceSecs(1);
    // The next serial is one past lastId's, even though lastId has already left the list.
    const QString next = reopened.apply(Ana, mark(Ana, "1133338888", 5)).item.id;
    EXPECT_EQ(CallbackItem::serialOf(next, reopened.book()), CallbackItem::serialOf(lastId, book.book()) + 1);
}

TEST(CallbackBookFile, AChangeThatCannotBeSavedIsRefusedAndNotTaken)
{
    TempAppDir dir;
    FixedClock clock(at(5, 10, 0));
    CallbackBook book(dir.path(), clock);
    ASSERT_TRUE(book.load());
    const QString id = book.apply(Ana, mark(Ana, "1133334444", 1)).item.id;
    // The file turned into something that cannot take a line.
    ASSERT_TRUE(QFile::remove(dir.file(CallbackFile::FileName)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(CallbackFile::FileName));
    clock.advanceSecs(1);
    const CallbackBook::Outcome out = book.apply(Bia, take(Bia, id));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.refusal, Refusal::NotSaved);
    EXPECT_TRUE(
        out.reason.startsWith("não foi possível gravar a lista de retornos: Falha ao gravar callbacks.txt"))
        << out.reason.toStdString();
    // The refused take leaves the item Pending in memory too, and callArrived, unable to save,
    // records nothing and returns nothing.
    EXPECT_EQ(book.item(id)->state, State::Pending);
    EXPECT_EQ(book.refused(Refusal::NotSaved), 1);
    EXPECT_TRUE(book.callArrived(QStringLiteral("1133334444"), at(5, 11, 0)).isEmpty());
    EXPECT_TRUE(book.item(id)->calledAgain.isEmpty());

    CallbackBook unreadable(dir.path(), clock);
    // A new book over that directory fails to load with an error text, and any request to it is
    // refused as NotSaved.
    EXPECT_FALSE(unreadable.load());
    EXPECT_FALSE(unreadable.errorString().isEmpty());
    clock.advanceSecs(1);
    EXPECT_EQ(unreadable.apply(Ana, mark(Ana, "1133334444", 2)).refusal, Refusal::NotSaved);
}

} // namespace
