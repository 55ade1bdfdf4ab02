// The callback list joined to the main window's parts: a call row marked, the status bar's
// count and the tray's tip, a notification per message, the caller card's callbacks and the
// statistics' "Retornos".
#include "BoardFixture.h"

#include "app/MonitoringStatus.h"
#include "app/widgets/CallbacksWiring.h"
#include "app/widgets/TrayControl.h"
#include "callbacks/widgets/CallbackDialogs.h"
#include "callbacks/widgets/RetornosWindow.h"
#include "calllog/CallEvent.h"
#include "calllog/CallListModel.h"
#include "calllog/widgets/CallRowMenu.h"
#include "common/Clock.h"
#include "history/HistoryIndex.h"
#include "history/widgets/StatisticsWindow.h"
#include "notify/DesktopNotifier.h"
#include "notify/NotificationSession.h"
#include "notify/NotifySettings.h"
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"
#include "office/CallerDetails.h"
#include "office/CallerDetailsClient.h"
#include "phonebook/PhoneBook.h"
#include "printing/widgets/CurrentPrinter.h"
#include "support/EventLoopWait.h"
#include "support/Openers.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>

using namespace CallbackFixtures;
using State = CallbackItem::State;

namespace {

// The wiring's clock, fixed in the fixture's constructor so that relative times and the
// statistics' current month do not change from run to run.
const QDateTime Now = at(5, 15, 0);

// Wraps waitUntil with a default limit of 10000 ms.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    return waitUntil(done, ms);
}

// The summary and body the notification daemon (dunst) was given for notification id, from its
// history once the notification is closed; empty until it is there.
QPair<QString, QString> shownByDaemon(NotificationSession &session, uint id)
{
    // Calls go to the daemon's own D-Bus interface on the session's private bus, and each call
    // blocks for at most 5000 ms.
    const auto call = [&session](const QString &method) {
        const QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.dunstproject.cmd0"),
            method);
        return session.bus().call(m, QDBus::Block, 5000);
    };
    // The history is read right after this call, so every open notification is closed first; the
    // reply of the close is not checked.
    call(QStringLiteral("NotificationCloseAll"));
    const QDBusMessage history = call(QStringLiteral("NotificationListHistory"));
    // An error or an empty reply gives an empty pair, which the caller's wait loop takes as "not
    // yet".
    if (history.type() == QDBusMessage::ErrorMessage || history.arguments().isEmpty())
        return {};
    // The first argument is an array of maps, and each field may come wrapped in a D-Bus variant,
    // which `value` unwraps before it converts.
    const QDBusArgument list = history.arguments().first().value<QDBusArgument>();
    QPair<QString, QString> shown;
    list.beginArray();
    while (!list.atEnd()) {
        QVariantMap entry;
        list >> entry;
        const auto value = [&entry](const char *key) {
            const QVariant v = entry.value(QString::fromLatin1(key));
            return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
        };
        // When several entries share the id, the last one in the array wins; when none match, the
        // pair stays empty.
        if (value("id").toUInt() == id)
            shown = {value("summary").toString(), value("body").toString()};
    }
    list.endArray();
    return shown;
}

class CallbacksWiringTest : public ::testing::Test
{
protected:
    CallbacksWiringTest()
    {
        wiring.setNow([] { return Now; });
    }

    // A live call as the pipeline delivers it, shown on the call list.
    CallEvent liveCall(
        const QString &number, const QString &name, QDateTime when, const QString &station = {})
    {
        // Only the columns the wiring reads are filled: the number, the HH:mm time of `when` and
        // the name; the date column is fixed.
        CallEvent call;
        call.record = {QStringLiteral("R"), QStringLiteral("3"), {}, {}, number, {},
            when.toString(QStringLiteral("HH:mm")), QStringLiteral("--:--:--"), name};
        call.record.date = QStringLiteral("05-Dez");
        call.when = when;
        call.station = station;
        // Adds the row to the call list; the returned event carries `when` and the station that
        // the row itself does not hold.
        calls.Report(call.record, false, false, station);
        return call;
    }

    template<typename D> D *dialog() const
    {
        // Returns the last matching child of the window, or null; the tests call it right after an
        // action that opens a dialog.
        const QList<D *> found = window.findChildren<D *>();
        return found.isEmpty() ? nullptr : found.constLast();
    }

    // The declaration order matters: `f`, `window` and `calls` are built before `wiring`, which
    // takes references to them, and they are destroyed after it.
    BoardFixture f;
    QWidget window;
    CallListModel calls;
    CallbacksWiring wiring {f.board, calls, QStringLiteral("Recepcao"), window};
    NoOpener opener;
};

} // namespace

TEST_F(CallbacksWiringTest, ACallRowIsMarkedWithItsStationEventIdNumberNameAndTime)
{
    // A reported call goes on top of the list, so this call ends up on row 1 and the later one on
    // row 0.
    wiring.rememberCall(liveCall(QStringLiteral("1133334444"), QStringLiteral("Fulano"), at(5, 14, 7)),
        QStringLiteral("Recepcao:9f3a1c2e:42"));
    wiring.rememberCall(
        liveCall(QStringLiteral("1155556666"), QStringLiteral("-"), at(5, 14, 9), QStringLiteral("Filial")),
        QStringLiteral("Filial:0a0b0c0d:7"));
    // A row without a number, appended at the end as row 2, and never remembered.
    calls.appendRows({{QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("2"), QString(),
        QStringLiteral("-"), QStringLiteral("04-Dez"), QStringLiteral("10:00"), QStringLiteral("--:--:--")}});
    ASSERT_EQ(calls.rowCount(), 3);

    // The row without a number offers the entry disabled.
    CallRowMenu noNumber(calls.text(2, CallListModel::Telefone), opener);
    wiring.extendRowMenu(noNumber, 2);
    ASSERT_NE(noNumber.markCallback(), nullptr);
    EXPECT_EQ(noNumber.markCallback()->text(), QStringLiteral("Marcar para retornar…"));
    EXPECT_FALSE(noNumber.markCallback()->isEnabled());

    // The name "-" given for the second call must reach the mark request as an empty name.
    const struct {
        int row;
        QString station, eventId, number, name;
        QDateTime time;
    } rows[] = {
        {1, QStringLiteral("Recepcao"), QStringLiteral("Recepcao:9f3a1c2e:42"), QStringLiteral("1133334444"),
            QStringLiteral("Fulano"), at(5, 14, 7)},
        {0, QStringLiteral("Filial"), QStringLiteral("Filial:0a0b0c0d:7"), QStringLiteral("1155556666"),
            QString(), at(5, 14, 9)},
    };
    for (const auto &r : rows) {
        CallRowMenu menu(calls.text(r.row, CallListModel::Telefone), opener);
        wiring.extendRowMenu(menu, r.row);
        ASSERT_TRUE(menu.markCallback()->isEnabled());
        // The trigger opens the dialog as a child of `window`, where `dialog()` finds it.
        menu.markCallback()->trigger();
        auto *d = dialog<MarkCallbackDialog>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Marcar para retornar"));
        EXPECT_EQ(d->noteField()->accessibleName(), QStringLiteral("Anotação (opcional)"));
        EXPECT_EQ(d->noteField()->maxLength(), 500);
        EXPECT_EQ(d->markButton()->text(), QStringLiteral("Marcar"));
        d->noteField()->insert(QStringLiteral("quer orçamento"));
        d->markButton()->click();

        // Clicking Marcar sends the request at once, so the newest recorded request belongs to
        // this row.
        const QJsonObject sent = f.last();
        EXPECT_EQ(sent.value(QStringLiteral("op")).toString(), QStringLiteral("mark"));
        EXPECT_EQ(sent.value(QStringLiteral("note")).toString(), QStringLiteral("quer orçamento"));
        const QJsonObject call = sent.value(QStringLiteral("call")).toObject();
        EXPECT_EQ(call.value(QStringLiteral("station")).toString(), r.station);
        EXPECT_EQ(call.value(QStringLiteral("event_id")).toString(), r.eventId);
        EXPECT_EQ(call.value(QStringLiteral("number")).toString(), r.number);
        EXPECT_EQ(call.value(QStringLiteral("name")).toString(), r.name);
        // The time is compared after parsing, so the check does not depend on how the time is
        // written in the request.
        EXPECT_EQ(CallbackItem::parseTime(call.value(QStringLiteral("time")).toString()), r.time);
    }
    // Two requests, one per enabled row; the disabled entry sent nothing.
    EXPECT_EQ(f.sent.size(), 2);

    // The station's refusal of the mark reaches the status bar.
    QSignalSpy notices(&wiring, &CallbacksWiring::notice);
    // Answers the latest mark by its request id with an empty item id; the reason turns the answer
    // into a refusal.
    f.answer(f.last().value(QStringLiteral("request")).toString(), {},
        QStringLiteral("esta chamada já está na lista de retornos"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("esta chamada já está na lista de retornos"));
    // The Retornos window's notice says it too, though the window was never opened.
    EXPECT_EQ(wiring.window()->notice()->text(), QStringLiteral("esta chamada já está na lista de retornos"));
}

TEST_F(CallbacksWiringTest, TheCountOnTheStatusBarAndInTheTrayTipIsPendingAndTakenCallbacks)
{
    QSystemTrayIcon icon;
    MonitoringStatus status;
    TrayControl tray(icon, status);
    // Kept so the test can check that the count is appended to the tip and later removed from it.
    const QString plainTip = icon.toolTip();
    wiring.useTray(tray);
    EXPECT_EQ(wiring.statusPanel()->text(), QStringLiteral("Retornos: 0"));
    EXPECT_EQ(icon.toolTip(), plainTip);

    // Items 1 and 3 are pending and item 2 is taken, which makes 3; the done callback and the
    // message are left out of the count.
    const QList<CallbackItem> items = {BoardFixture::callback(1, State::Pending, at(5, 9, 0)),
        BoardFixture::callback(2, State::Taken, at(5, 9, 5), Caio),
        BoardFixture::callback(3, State::Pending, at(5, 9, 10)),
        BoardFixture::callback(4, State::Done, at(5, 9, 15), Ana),
        BoardFixture::message(5, Bia, {}, QStringLiteral("recado não conta"))};
    for (const CallbackItem &item : items)
        f.publish(item);
    EXPECT_EQ(wiring.statusPanel()->text(), QStringLiteral("Retornos: 3"));
    EXPECT_EQ(icon.toolTip(), plainTip + QStringLiteral("\n3 retornos pendentes"));

    // Clearing item 1 and finishing item 2 leaves only item 3, so the count goes 3 → 1, and then
    // to 0 after item 3 is cleared, when the tip is back to its plain text.
    f.clear(items[0]);
    f.publish(BoardFixture::callback(2, State::Done, at(5, 9, 5), Caio));
    EXPECT_EQ(wiring.statusPanel()->text(), QStringLiteral("Retornos: 1"));
    f.clear(items[2]);
    EXPECT_EQ(wiring.statusPanel()->text(), QStringLiteral("Retornos: 0"));
    EXPECT_EQ(icon.toolTip(), plainTip);
}

TEST_F(CallbacksWiringTest, EachMessageForThisDeskRaisesOneNotification)
{
    NotifySettings settings;
    settings.notifyEnabled = false; // the calls' setting: messages are shown anyway
    // A bus address with no server behind it, so the notifier can only hand each notification to
    // its fallback signal, which the test collects.
    DesktopNotifier notifier(settings,
        QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no-bus")));
    wiring.useNotifier(&notifier);
    QStringList shown;
    QObject::connect(&notifier, &DesktopNotifier::fallbackRequested,
        [&](const QString &title, const QString &body, const QString &) { shown << title << body; });

    const CallbackItem forAll
        = BoardFixture::message(1, Bia, {}, QStringLiteral("Ligar para a <b>Padaria</b>"));
    f.publish(forAll);
    // Publishing the same state twice must still give one notification.
    f.publish(forAll); // the same state again, as at a new subscription
    // Of these four, only the message from another desk addressed to this board's desk notifies; a
    // message to a third desk, a message written on this desk and a callback do not.
    f.publish(BoardFixture::message(2, Caio, Ana, QStringLiteral("só para a Ana")));
    f.publish(BoardFixture::message(3, Bia, Caio, QStringLiteral("para o Caio")));
    f.publish(BoardFixture::message(4, Ana, {}, QStringLiteral("escrito aqui")));
    f.publish(BoardFixture::callback(5, State::Pending, at(5, 9, 0)));
    // The body is passed on unchanged here: the markup is not escaped on the fallback path.
    EXPECT_EQ(shown,
        (QStringList {QStringLiteral("Recado de Bia"), QStringLiteral("Ligar para a <b>Padaria</b>"),
            QStringLiteral("Recado de Caio"), QStringLiteral("só para a Ana")}));
}

TEST_F(CallbacksWiringTest, TheCallerCardListsTheNumbersCallbacksWithTheArchiveAndMarksItsLastCall)
{
    TempAppDir dir;
    PhoneBook book(dir.path());
    HistoryIndex history;
    CallerCards cards(book, history);
    // The lookup gives this archived callback for the number 1133334444 only; its note holds
    // markup so the test can check that it is shown literally.
    CallbackItem archived = BoardFixture::callback(1, State::Done, at(1, 9, 0), Caio);
    archived.resultNote = QStringLiteral("<b>caixa postal</b>");
    wiring.followCards(cards, [&archived](const QString &number) {
        return number == QStringLiteral("1133334444") ? QList<CallbackItem> {archived}
                                                      : QList<CallbackItem>();
    });
    CallbackItem open = BoardFixture::callback(2, State::Pending, at(5, 9, 30));
    // A later call from the same number, shown on the card as "ligou de novo às 11:05".
    open.calledAgain = {at(5, 11, 5)};
    f.publish(open);
    // A callback for another number, which must not appear on this card.
    f.publish(BoardFixture::callback(3, State::Pending, at(5, 9, 40), {}, QStringLiteral("1155556666")));

    CallerCard *card = cards.open(QStringLiteral("1133334444"));
    ASSERT_NE(card, nullptr);
    auto *lines = card->findChild<QLabel *>(QStringLiteral("callbacks"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->textFormat(), Qt::PlainText);
    // The archived line comes first and the board's pending item follows it.
    EXPECT_EQ(lines->text(),
        QStringLiteral("retornado por Caio em 01/12: não atendeu (<b>caixa postal</b>)\n"
                       "pendente desde 05/12 09:30, pedido por Bia · ligou de novo às 11:05"));

    // A change of the list shows on the open card.
    f.publish(BoardFixture::callback(2, State::Taken, at(5, 9, 30), Ana));
    // Taking the item replaces its pending line on the open card; takenAt is askedAt + 600 s, so
    // 09:30 becomes "desde 09:40".
    EXPECT_TRUE(lines->text().endsWith(QStringLiteral("retornando — Ana, desde 09:40 (pedido em 05/12)")));

    // "Marcar para retornar…" on the card marks the number's last live call.
    wiring.rememberCall(liveCall(QStringLiteral("1133334444"), QStringLiteral("Fulano"), at(5, 14, 7)),
        QStringLiteral("Recepcao:9f3a1c2e:42"));
    // The card's button marks the number's last remembered call, not a call row picked by the
    // user.
    card->findChild<QPushButton *>(QStringLiteral("markCallback"))->click();
    auto *d = dialog<MarkCallbackDialog>();
    ASSERT_NE(d, nullptr);
    d->markButton()->click();
    EXPECT_EQ(f.last().value(QStringLiteral("call")).toObject().value(QStringLiteral("event_id")).toString(),
        QStringLiteral("Recepcao:9f3a1c2e:42"));
}

TEST_F(CallbacksWiringTest, ADesksCardAsksTheStationAndShowsTheArchivedCallbacksOfTheAnswer)
{
    TempAppDir dir;
    PhoneBook book(dir.path());
    HistoryIndex history;
    CallerCards cards(book, history);
    QStringList asked;
    // The client gets a fixed installation id, and its send function records the number of each
    // request it decodes; a request that fails to decode is recorded with the default number.
    CallerDetailsClient details(
        f.board.topics(), Ana, [] { return QStringLiteral("0123456789abcdef"); },
        [&asked](const QString &, const QByteArray &payload) {
            asked.append(CallerDetailsRequest::decode(payload).value_or(CallerDetailsRequest {}).number);
            return true;
        });
    wiring.followCards(cards);
    wiring.followStationAnswers(details);
    const CallbackItem pending = BoardFixture::callback(2, State::Pending, at(5, 9, 30));
    f.publish(pending);

    // The number is given with surrounding spaces, and the request must carry it trimmed.
    CallerCard *card = cards.open(QStringLiteral(" 1133334444 "));
    ASSERT_NE(card, nullptr);
    auto *lines = card->findChild<QLabel *>(QStringLiteral("callbacks"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(asked, QStringList {QStringLiteral("1133334444")});
    const QString pendingLine = QStringLiteral("pendente desde 05/12 09:30, pedido por Bia");
    EXPECT_EQ(lines->text(), pendingLine) << "the board's alone until the station answers";

    // The answer holds the archived callback and the published one: each shows once.
    const auto answer = [&details](const QString &number, const QList<CallbackItem> &callbacks) {
        CallerDetailsAnswer a;
        a.installation = QStringLiteral("0123456789abcdef");
        a.number = number;
        a.callbacks = callbacks;
        // The answer goes in through the client, as if the station had published it.
        details.takeAnswer(a.encode());
    };
    const CallbackItem archived = BoardFixture::callback(
        1, State::Done, QDateTime(QDate(2026, 9, 3), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600), Caio);
    // The pending item appears both in the answer and on the board, yet it shows only once.
    answer(QStringLiteral("1133334444"), {pending, archived});
    EXPECT_EQ(lines->text(), QStringLiteral("retornado por Caio em 03/09: não atendeu\n") + pendingLine);

    // The board's changes still show beside the archive; an answer about another number changes
    // nothing here.
    f.publish(BoardFixture::callback(2, State::Taken, at(5, 9, 30), Ana));
    EXPECT_TRUE(lines->text().startsWith(
        QStringLiteral("retornado por Caio em 03/09: não atendeu\nretornando — Ana")));
    const QString shown = lines->text();
    // An answer about another number, which must leave this card's text as it was.
    answer(QStringLiteral("1155556666"),
        {BoardFixture::callback(9, State::Done, at(1, 9, 0), Ana, QStringLiteral("1155556666"))});
    EXPECT_EQ(lines->text(), shown);
    // Filling the card again after the answer and after the board's change sends no second
    // request.
    EXPECT_EQ(asked.size(), 1) << "a card filled again does not ask again";
}

TEST_F(CallbacksWiringTest, StatisticsGetRetornosPerDayOfThePeriod)
{
    // Closed 2 h after the request; the second callback keeps the builder's 1 h, which gives the
    // average of 1 h 30 min.
    CallbackItem slow = BoardFixture::callback(1, State::Done, at(3, 9, 0), Ana);
    slow.closedAt = at(3, 11, 0);
    for (const CallbackItem &item : {slow, BoardFixture::callback(2, State::Done, at(3, 10, 0), Caio),
             BoardFixture::callback(3, State::Pending, at(4, 9, 0))})
        f.publish(item);

    HistoryIndex index;
    FixedClock clock(Now);
    ScriptedPrompter prompter;
    CurrentPrinter printer(prompter);
    StatisticsWindow statistics(index, clock, prompter, printer);
    statistics.addPeriodTable(
        QStringLiteral("Retornos"), [this](QDate from, QDate to) { return wiring.statsTable(from, to); });
    auto *tabs = statistics.findChild<QTabWidget *>(QStringLiteral("tabs"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), QStringLiteral("Retornos"));

    // This month (the window's first period).
    const StatsTable table = statistics.periodTable(0);
    EXPECT_EQ(table.header,
        (QStringList {QStringLiteral("Dia"), QStringLiteral("Pedidos"), QStringLiteral("Concluídos"),
            QStringLiteral("Tempo médio até o retorno")}));
    ASSERT_EQ(table.rows.size(), 3);
    // (2 h + 1 h) / 2.
    EXPECT_EQ(table.rows[0],
        (QStringList {QStringLiteral("03/12/2026"), QStringLiteral("2"), QStringLiteral("2"),
            QStringLiteral("1 h 30 min")}));
    EXPECT_EQ(table.rows[1],
        (QStringList {
            QStringLiteral("04/12/2026"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-")}));
    EXPECT_EQ(table.rows[2][0], QStringLiteral("Total"));

    // Exported as the tab shown.
    tabs->setCurrentIndex(tabs->count() - 1);
    TempAppDir dir;
    const QString csv = dir.file(QStringLiteral("retornos.csv"));
    // exportCsv writes the tab that is shown, which is why the Retornos tab is selected first.
    ASSERT_TRUE(statistics.exportCsv(csv));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("1 h 30 min"))) << text.toStdString();
}

TEST_F(CallbacksWiringTest, AMessagesNotificationReachesTheDaemonWithItsTextEscaped)
{
    NotificationSession session;
    // The test is skipped when no notification session could be started, and the session gives the
    // reason.
    DESKTOP_REQUIRED(session.ready(), session.why());
    NotifySettings settings;
    DesktopNotifier notifier(settings, session.bus());
    wiring.useNotifier(&notifier);
    QList<uint> shown;
    QObject::connect(&notifier, &DesktopNotifier::shown, [&](uint id) { shown << id; });

    f.publish(BoardFixture::message(1, Bia, {}, QStringLiteral("<b>Ligar</b> para a Padaria & cia")));
    ASSERT_TRUE(waitFor([&] { return !shown.isEmpty(); }));
    QPair<QString, QString> entry;
    // The assignment inside the lambda keeps the last result, which the checks below read once the
    // summary is no longer empty.
    ASSERT_TRUE(waitFor([&] { return !(entry = shownByDaemon(session, shown.first())).first.isEmpty(); }));
    EXPECT_EQ(entry.first, QStringLiteral("Recado de Bia"));
    // On this path the body's markup and the ampersand reach the daemon as entities, while the
    // summary is left as it is.
    EXPECT_EQ(entry.second, QStringLiteral("&lt;b&gt;Ligar&lt;/b&gt; para a Padaria &amp; cia"));
    EXPECT_EQ(shown.size(), 1);
}
