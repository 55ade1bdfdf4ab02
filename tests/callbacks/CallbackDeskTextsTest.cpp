// What a desk shows of the callback list outside the station: the list's cells, the caller
// card's lines, the statistics per day and the calls a row of the call list is marked with.
#include "CallbackFixtures.h"

#include "callbacks/CallbackCalls.h"
#include "callbacks/CallbackListModel.h"
#include "callbacks/CallbackStats.h"
#include "callbacks/CallbackTexts.h"
#include "calllog/CallEvent.h"

#include <gtest/gtest.h>

using namespace CallbackFixtures;
using State = CallbackItem::State;
using Result = CallbackItem::Result;

namespace {

// Builds a callback whose id and call event id both end in the serial. The call is placed 120 s
// before the ask, and Bia asks. Any state other than Pending also gets Ana as taker 600 s after
// the ask, so asking at 09:30 gives the 09:40 that the expected state texts show.
CallbackItem callback(int serial, State state, QDateTime askedAt)
{
    CallbackItem item;
    item.id = QStringLiteral("1f2e3d4c-%1").arg(serial);
    item.state = state;
    item.call = {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:%1").arg(serial),
        QStringLiteral("1133334444"), QStringLiteral("Fulano"), askedAt.addSecs(-120)};
    item.askedBy = Bia;
    item.askedByName = QStringLiteral("Bia");
    item.askedAt = askedAt;
    if (state != State::Pending) {
        item.taker = Ana;
        item.takerName = QStringLiteral("Ana");
        item.takenAt = askedAt.addSecs(600);
    }
    return item;
}

// Starts from a Done callback, so the item already carries Ana as taker. It then adds the result,
// the result note and Ana as the desk that closed it at closedAt.
CallbackItem done(int serial, QDateTime askedAt, QDateTime closedAt, Result result, const QString &note = {})
{
    CallbackItem item = callback(serial, State::Done, askedAt);
    item.result = result;
    item.resultNote = note;
    item.closedBy = Ana;
    item.closedByName = QStringLiteral("Ana");
    item.closedAt = closedAt;
    return item;
}

// A message sets no call, so its number cell stays empty. Its asker is Caio at 08:00 on the 5th,
// and the text goes in the note field.
CallbackItem message(int serial, const QString &text)
{
    CallbackItem item;
    item.id = QStringLiteral("1f2e3d4c-%1").arg(serial);
    item.kind = CallbackItem::Kind::Message;
    item.askedBy = Caio;
    item.askedByName = QStringLiteral("Caio");
    item.askedAt = at(5, 8, 0);
    item.note = text;
    return item;
}

} // namespace

TEST(CallbackListModelTest, CellsOfCallbacksAndMessages)
{
    CallbackItem taken = callback(1, State::Taken, at(5, 9, 30));
    // Two calls again are recorded, and the State cell is expected to show only the later one,
    // 11:05.
    taken.calledAgain = {at(5, 10, 50), at(5, 11, 5)};
    // The note has both markup and a newline. The cell must keep the markup and turn the newline
    // into a space, while the tooltip below escapes both.
    taken.note = QStringLiteral("quer <b>orçamento</b>\nhoje");
    CallbackItem unnamed = callback(2, State::Pending, at(5, 9, 45));
    // A call without a name is expected to show "-" in the Name column.
    unnamed.call.name.clear();
    const CallbackItem recado = message(3, QStringLiteral("Ligar para a Padaria antes das 17h"));

    CallbackListModel model;
    // The formatter puts the first two digits in parentheses and the rest after a space, so
    // "1133334444" becomes "(11) 33334444".
    model.setNumberFormat(
        [](const QString &n) { return QStringLiteral("(%1) %2").arg(n.first(2), n.sliced(2)); });
    model.setItems({taken, unnamed, recado});
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 6);

    // The headers must match the column order used by the row cells and by CallbackListModel's
    // column constants.
    const QStringList header = {QStringLiteral("Pedido em"), QStringLiteral("Número"), QStringLiteral("Nome"),
        QStringLiteral("Pedido por"), QStringLiteral("Anotação"), QStringLiteral("Situação")};
    for (int c = 0; c < header.size(); ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), header[c]);

    // Reads the display text of every column of one row, so that a whole row can be compared at
    // once.
    const auto row = [&model](int r) {
        QStringList cells;
        for (int c = 0; c < CallbackListModel::ColumnCount; ++c)
            cells << model.data(model.index(r, c)).toString();
        return cells;
    };
    // The last call again is the one shown; the note stays one line, markup as typed.
    EXPECT_EQ(row(0),
        (QStringList {QStringLiteral("05/12 09:30"), QStringLiteral("(11) 33334444"),
            QStringLiteral("Fulano"), QStringLiteral("Bia"), QStringLiteral("quer <b>orçamento</b> hoje"),
            QStringLiteral("Retornando — Ana, 09:40 · ligou de novo às 11:05")}));
    EXPECT_EQ(row(1)[CallbackListModel::Name], QStringLiteral("-"));
    EXPECT_EQ(row(1)[CallbackListModel::State], QStringLiteral("Pendente"));
    // The message row is expected to have no number, a title built from its asker as the Name
    // cell, and "Pendente" although its state was never set.
    EXPECT_EQ(row(2),
        (QStringList {QStringLiteral("05/12 08:00"), QString(), QStringLiteral("Recado de Caio"),
            QStringLiteral("Caio"), QStringLiteral("Ligar para a Padaria antes das 17h"),
            QStringLiteral("Pendente")}));
    // The tip is rich text whose markup is the note's escaped characters.
    const QString tip = model.data(model.index(0, CallbackListModel::Note), Qt::ToolTipRole).toString();
    // The tooltip is expected to carry the note with < and > escaped and the newline as <br>.
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;orçamento&lt;/b&gt;<br>hoje"))) << tip.toStdString();
    EXPECT_EQ(model.data(model.index(2, 0), CallbackListModel::IdRole).toString(), recado.id);
    // rowOf looks a row up by item id and gives -1 for an id that is not in the model.
    EXPECT_EQ(model.rowOf(unnamed.id), 1);
    EXPECT_EQ(model.rowOf(QStringLiteral("1f2e3d4c-99")), -1);
}

TEST(CallbackListModelTest, ChangedStatesKeepTheRowsAndANewListResetsThem)
{
    CallbackListModel model;
    CallbackItem a = callback(1, State::Pending, at(5, 9, 30));
    const CallbackItem b = callback(2, State::Pending, at(5, 9, 45));
    model.setItems({a, b});
    int resets = 0;
    int changes = 0;
    // Both signals are connected after the first setItems, so only the later updates are counted.
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changes; });

    // The same ids come back in the same order with only the first item's state changed. The model
    // is expected to emit one dataChanged and no reset.
    a = callback(1, State::Taken, at(5, 9, 30));
    model.setItems({a, b});
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(changes, 1);
    // The state text shows the taker and the time taken, which is 09:30 + 600 s = 09:40.
    EXPECT_EQ(model.text(0, CallbackListModel::State), QStringLiteral("Retornando — Ana, 09:40"));

    // Dropping a row is expected to reset the model rather than emit a change.
    model.setItems({b});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 1);
    // An empty list is accepted and leaves no rows.
    model.setItems({});
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CallbackTextsTest, CardLinesByState)
{
    CallbackItem pending = callback(1, State::Pending, at(5, 9, 30));
    pending.calledAgain = {at(5, 11, 5)};
    // Each case pairs an item with the one card line expected for it. The cases cover pending with
    // a call again, taken, and done with three different results.
    struct Case {
        CallbackItem item;
        QString line;
    } cases[] = {
        {pending, QStringLiteral("pendente desde 05/12 09:30, pedido por Bia · ligou de novo às 11:05")},
        {callback(2, State::Taken, at(5, 9, 30)),
            QStringLiteral("retornando — Ana, desde 09:40 (pedido em 05/12)")},
        {done(3, at(1, 9, 0), at(3, 16, 0), Result::NoAnswer),
            QStringLiteral("retornado por Ana em 03/12: não atendeu")},
        {done(4, at(1, 9, 0), at(3, 16, 0), Result::Spoke, QStringLiteral("vai passar aqui")),
            QStringLiteral("retornado por Ana em 03/12: falei com o cliente (vai passar aqui)")},
        {done(5, at(1, 9, 0), at(4, 8, 0), Result::Note, QStringLiteral("<i>mudou de número</i>")),
            QStringLiteral("retornado por Ana em 04/12: <i>mudou de número</i>")},
    };
    // The item id is streamed on failure so that the case that broke can be seen.
    for (const Case &c : cases)
        EXPECT_EQ(CallbackTexts::cardLine(c.item), c.line) << c.item.id.toStdString();
}

TEST(CallbackTextsTest, NumberHistoryJoinsPublishedAndArchivedOnce)
{
    // Asked on the 1st and given only as archived.
    const CallbackItem archived = done(1, at(1, 9, 0), at(1, 10, 0), Result::WrongNumber);
    CallbackItem old = done(2, at(2, 9, 0), at(2, 10, 0), Result::NoAnswer);
    // Has the same id as old, which is passed as archived, but a different result note. The test
    // expects this published copy to be the one kept.
    CallbackItem stillPublished = old;
    stillPublished.resultNote = QStringLiteral("publicado");
    const CallbackItem open = callback(3, State::Pending, at(5, 9, 0));

    // The message is expected to be left out, and the item in both lists to appear once. What
    // remains is expected in asking order, earliest first: archived (1st), the published copy
    // (2nd), open (5th).
    const QList<CallbackItem> all
        = CallbackTexts::ofNumber({open, stillPublished, message(4, QStringLiteral("oi"))}, {old, archived});
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].id, archived.id);
    EXPECT_EQ(all[1].resultNote, QStringLiteral("publicado"));
    EXPECT_EQ(all[2].id, open.id);
    // cardLines is expected to give one line per item.
    EXPECT_EQ(CallbackTexts::cardLines(all).size(), 3);
    // A message's title is "Recado de" followed by the asker's name.
    EXPECT_EQ(
        CallbackTexts::messageTitle(message(4, QStringLiteral("oi"))), QStringLiteral("Recado de Caio"));
}

TEST(CallbackStatsTest, AskedDoneAndAverageWaitPerDay)
{
    const QList<CallbackItem> items = {
        callback(1, State::Pending, at(3, 9, 0)),
        done(2, at(3, 9, 0), at(3, 9, 30), Result::Spoke), // 30 min
        done(3, at(3, 10, 0), at(4, 12, 30), Result::NoAnswer), // asked on the 3rd, done on the 4th: 26 h 30
        done(4, at(4, 8, 0), at(4, 8, 40), Result::WrongNumber), // 40 min
        callback(5, State::Taken, at(10, 9, 0)), // after the period
        done(6, at(1, 9, 0), at(2, 9, 0), Result::Spoke), // before it
        message(7, QStringLiteral("não conta")),
    };
    // Day 3 asks items 1, 2 and 3 and closes item 2, so asked is 3 and done is 1. Day 4 asks item
    // 4 and closes items 3 and 4, so asked is 1 and done is 2. Items 5 and 6 fall outside the
    // period, and the message is not counted, which gives totals of 4 and 3.
    const CallbackStats stats = CallbackStats::count(items, QDate(2026, 12, 3), QDate(2026, 12, 5));
    // Only two day entries are expected, because nothing is asked or closed on the 5th.
    ASSERT_EQ(stats.days.size(), 2);
    EXPECT_EQ(stats.days[0].day, QDate(2026, 12, 3));
    EXPECT_EQ(stats.days[0].asked, 3);
    EXPECT_EQ(stats.days[0].done, 1);
    EXPECT_EQ(stats.days[1].asked, 1);
    EXPECT_EQ(stats.days[1].done, 2);
    EXPECT_EQ(stats.total.asked, 4);
    EXPECT_EQ(stats.total.done, 3);

    // One row per day plus a final "Total" row, each with day, asked, done and average wait.
    const QList<QStringList> rows = stats.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0],
        (QStringList {QStringLiteral("03/12/2026"), QStringLiteral("3"), QStringLiteral("1"),
            QStringLiteral("30 min")}));
    // (26 h 30 + 40 min) / 2 = 13 h 35.
    EXPECT_EQ(rows[1][3], QStringLiteral("13 h 35 min"));
    EXPECT_EQ(rows[2][0], QStringLiteral("Total"));
    EXPECT_EQ(CallbackStats::header().size(), rows[0].size());

    // A period with no items gives no day entries. The Total row still exists, with "-" for the
    // wait.
    const CallbackStats none = CallbackStats::count(items, QDate(2026, 11, 1), QDate(2026, 11, 30));
    EXPECT_TRUE(none.days.isEmpty());
    EXPECT_EQ(none.rows().constLast()[3], QStringLiteral("-"));
}

TEST(CallbackCallsTest, RowsOfLiveCallsAndOfFiles)
{
    // The station name given here is taken as this station's own. A row with an empty station
    // refers to it.
    CallbackCalls calls(QStringLiteral("Recepcao"));
    CallEvent live;
    live.record.number = QStringLiteral("1133334444");
    live.record.name = QStringLiteral("Fulano");
    live.record.date = QStringLiteral("05-Dez");
    live.record.time = QStringLiteral("14:07");
    live.when = at(5, 14, 7);
    // Remembered calls map a call as the list shows it to the event id it was published with.
    calls.remember(live, QStringLiteral("Recepcao:9f3a1c2e:42"));
    CallEvent branch = live;
    branch.station = QStringLiteral("Filial");
    // The same number and time at another station is kept apart from the own station's call.
    calls.remember(branch, QStringLiteral("Filial:0a0b0c0d:7"));
    CallEvent withoutId = live;
    withoutId.record.number = QStringLiteral("1155556666");
    // A call with an empty event id is not remembered, which is why two calls are expected, not
    // three.
    calls.remember(withoutId, {});
    EXPECT_EQ(calls.size(), 2);

    const QDate today(2026, 12, 14);
    // The row gives number, name, date as day and month abbreviation, time, and station. An empty
    // station matches the own station's call.
    const auto own = calls.callOfRow({QStringLiteral("1133334444"), QStringLiteral("Fulano"),
                                         QStringLiteral("05-Dez"), QStringLiteral("14:07"), {}},
        today);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own,
        (CallbackItem::Call {QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:42"),
            QStringLiteral("1133334444"), QStringLiteral("Fulano"), at(5, 14, 7)}));
    // The Filial call is found by its station even though the row has no name.
    const auto other = calls.callOfRow({QStringLiteral("1133334444"), {}, QStringLiteral("05-Dez"),
                                           QStringLiteral("14:07"), QStringLiteral("Filial")},
        today);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->eventId, QStringLiteral("Filial:0a0b0c0d:7"));
    // The number is expected to be trimmed first. The last remembered call of that number is the
    // Filial one.
    EXPECT_EQ(calls.lastCallOf(QStringLiteral(" 1133334444 "))->eventId, QStringLiteral("Filial:0a0b0c0d:7"));
    // No call is found, because the call without an id was never remembered.
    EXPECT_FALSE(calls.lastCallOf(QStringLiteral("1155556666")));

    // A row from a file: the same id every time, in the last year that is not ahead of today.
    const CallbackCalls::Row fileRow {QStringLiteral("1155556666"), QStringLiteral("-"),
        QStringLiteral("20-Dez"), QStringLiteral("09:15"), {}};
    // With today at 14 Dec 2026, the 20th of December 2026 would lie ahead, so the year becomes
    // 2025. The id is then built from the station, "arquivo", 202512200915 and the number.
    const auto fromFile = calls.callOfRow(fileRow, today);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->station, QStringLiteral("Recepcao"));
    EXPECT_EQ(fromFile->eventId, QStringLiteral("Recepcao:arquivo:202512200915:1155556666"));
    // The row's "-" name is expected to come back as an empty name.
    EXPECT_EQ(fromFile->name, QString());
    EXPECT_EQ(fromFile->time, QDateTime(QDate(2025, 12, 20), QTime(9, 15)));
    // Reading the same row again must give the same id, since nothing is stored for it.
    EXPECT_EQ(calls.callOfRow(fileRow, today)->eventId, fromFile->eventId);

    // A blank number, 31 February, an unknown month and an unreadable time must each yield no
    // call.
    for (const CallbackCalls::Row &bad : {
             CallbackCalls::Row {
                 QStringLiteral("  "), {}, QStringLiteral("05-Dez"), QStringLiteral("14:07"), {}},
             CallbackCalls::Row {
                 QStringLiteral("1"), {}, QStringLiteral("31-Fev"), QStringLiteral("14:07"), {}},
             CallbackCalls::Row {
                 QStringLiteral("1"), {}, QStringLiteral("05-Xyz"), QStringLiteral("14:07"), {}},
             CallbackCalls::Row {
                 QStringLiteral("1"), {}, QStringLiteral("05-Dez"), QStringLiteral("--:--"), {}},
         })
        EXPECT_FALSE(calls.callOfRow(bad, today)) << bad.date.toStdString();
}
