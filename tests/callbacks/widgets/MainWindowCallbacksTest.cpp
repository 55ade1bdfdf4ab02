// The real main window with the callback list and without it: the menu entry, the status bar's
// count and the call row's entry appear only where the program has a list; a desk's caller card
// gets the callbacks the station archived.
#include "BoardFixture.h"

#include "app/widgets/CallbacksWiring.h"
#include "app/widgets/MainWindowFixture.h"
#include "callbacks/CallbackFile.h"
#include "callbacks/widgets/RetornosWindow.h"
#include "calllog/widgets/CallListView.h"
#include "calllog/widgets/CallRowMenu.h"
#include "history/widgets/StatisticsWindow.h"
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"
#include "office/OfficeDesk.h"
#include "office/OfficeSettings.h"
#include "office/OfficeStation.h"
#include "support/CidsimProcess.h"
#include "support/MosquittoBroker.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace CallbackFixtures;

namespace {

class MainWindowCallbacks : public MainWindowFixture
{
protected:
    // Emits the view's signal as a right click would, then returns the newest menu named
    // callRowMenu, or null when none was opened.
    CallRowMenu *rowMenu(int row)
    {
        const QString number = state->callList.text(row, CallListModel::Telefone);
        Q_EMIT window->callListView()->rowMenuRequested(row, number, QPoint(10, 10));
        const QList<CallRowMenu *> menus = window->findChildren<CallRowMenu *>(QStringLiteral("callRowMenu"));
        return menus.isEmpty() ? nullptr : menus.constLast();
    }
};

} // namespace

TEST_F(MainWindowCallbacks, AloneNothingOfTheListAppears)
{
    startWindow();
    // Started without office settings, the window has no callback board.
    ASSERT_EQ(state->callbacks(), nullptr);
    EXPECT_EQ(window->action(QStringLiteral("Retornos")), nullptr);
    EXPECT_EQ(statusPanel("RetornosPanel"), nullptr);
    state->callList.Report({QStringLiteral("R"), QStringLiteral("1"), {}, {}, QStringLiteral("1133334444"),
        QStringLiteral("05-Dez"), QStringLiteral("14:07"), QStringLiteral("--:--:--"), QStringLiteral("-")});
    CallRowMenu *menu = rowMenu(0);
    ASSERT_NE(menu, nullptr);
    // The row menu opens, but it has no mark entry because there is no list to mark into.
    EXPECT_EQ(menu->markCallback(), nullptr);
}

TEST_F(MainWindowCallbacks, WithAListTheMenuEntryStatusCountAndRowEntryAppear)
{
    startWindow();
    BoardFixture f;
    // The board is attached after the window has started, which must still add the menu entry, the
    // status panel and the row entry.
    window->followCallbacks(&f.board);

    QAction *entry = window->action(QStringLiteral("Retornos"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&Retornos"));
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::Key_F9));
    // On the menu bar itself, before "Configurações".
    const QList<QAction *> bar = window->menuBar()->actions();
    // The entry must be on the bar itself and followed by another action, which the next check
    // reads.
    const qsizetype place = bar.indexOf(entry);
    ASSERT_GE(place, 0);
    ASSERT_LT(place + 1, bar.size());
    EXPECT_EQ(bar.at(place + 1)->text(), QStringLiteral("&Configurações"));
    entry->trigger();
    RetornosWindow *retornos = window->callbacksWiring()->window();
    ASSERT_NE(retornos, nullptr);
    EXPECT_TRUE(retornos->isVisible());
    EXPECT_EQ(retornos->windowTitle(), QStringLiteral("Retornos"));

    QLabel *count = statusPanel("RetornosPanel");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), QStringLiteral("Retornos: 0"));
    // A published item updates both the status count and the Retornos window's model.
    f.publish(BoardFixture::callback(1, CallbackItem::State::Pending, at(5, 9, 0)));
    EXPECT_EQ(count->text(), QStringLiteral("Retornos: 1"));
    EXPECT_EQ(retornos->model().rowCount(), 1);

    state->callList.Report({QStringLiteral("R"), QStringLiteral("1"), {}, {}, QStringLiteral("1133334444"),
        QStringLiteral("05-Dez"), QStringLiteral("14:07"), QStringLiteral("--:--:--"), QStringLiteral("-")});
    CallRowMenu *menu = rowMenu(0);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->markCallback(), nullptr);
    EXPECT_TRUE(menu->markCallback()->isEnabled());

    // "Estatísticas" gets its tab.
    window->action(QStringLiteral("Estatisticas"))->trigger();
    auto *statistics = window->findChild<StatisticsWindow *>();
    ASSERT_NE(statistics, nullptr);
    auto *tabs = statistics->findChild<QTabWidget *>(QStringLiteral("tabs"));
    EXPECT_EQ(tabs->tabText(tabs->count() - 1), QStringLiteral("Retornos"));
    // The request was made on day 5, so the first row of this month's table counts one request.
    EXPECT_EQ(statistics->periodTable(0).rows.constFirst().at(1), QStringLiteral("1")); // asked on the 5th
}

TEST_F(MainWindowCallbacks, ADesksCallerCardShowsWhatTheStationArchivedOfTheNumber)
{
    // A real broker, so the desk's request and the station's answer travel over the network.
    MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    // A station whose list let go of a callback done in September: it is in the month's file.
    QTemporaryDir stationDir;
    CallbackItem archived = BoardFixture::callback(7, CallbackItem::State::Done,
        QDateTime(QDate(2026, 9, 3), QTime(10, 0), Qt::OffsetFromUTC, -3 * 3600), Ana);
    // Written to the station's directory before the station starts, so the item exists only in the
    // month's file and not on the live list.
    ASSERT_TRUE(CallbackFile(stationDir.path()).archive({archived}));
    OfficeSettings office;
    office.role = OfficeSettings::Role::Station;
    office.broker.host = QStringLiteral("127.0.0.1");
    office.broker.port = broker.port();
    office.stationName = QStringLiteral("Recepcao");
    office.installation = QStringLiteral("0123456789abcdef");
    OfficeStation station(stationDir.path(), office, QList<int> {1}, QStringLiteral("teste"));
    station.start();

    // The desk reuses the station's broker settings, and its cleared installation means it has to
    // learn the station's identity from the broker; the settings are saved before startWindow so
    // the window starts as a desk.
    OfficeSettings desk = office;
    desk.role = OfficeSettings::Role::Desk;
    desk.installation.clear();
    ASSERT_TRUE(desk.save());
    startWindow();
    ASSERT_NE(state->callbacks(), nullptr);
    // The desk follows the station once it has seen its identity.
    ASSERT_TRUE(
        waitUntil([&] { return state->officeDesk()->followedInstallation() == office.installation; }, 15000));

    CallerCard *card = window->callerCards().open(QStringLiteral("1133334444"));
    ASSERT_NE(card, nullptr);
    auto *lines = card->findChild<QLabel *>(QStringLiteral("callbacks"));
    ASSERT_NE(lines, nullptr);
    // The archived line arrives only after the request and its answer have gone through the
    // broker, so the test waits up to 10000 ms.
    EXPECT_TRUE(waitUntil(
        [&] { return lines->text() == QStringLiteral("retornado por Ana em 03/09: não atendeu"); }, 10000))
        << lines->text().toStdString();
    // Stopped before the broker goes out of scope at the end of the test.
    station.stop();
}
