#include "calllog/widgets/CallListView.h"

#include "calllog/CallListModel.h"
#include "common/WindowMemory.h"
#include "settings/LiveSettings.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace {

void click(QWidget *target, QPoint at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(
        QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

struct Fixture {
    CallListModel model;
    CallListView view;
    Fixture()
    {
        freshSettingsStore();
        view.setCallModel(&model);
        view.resize(1000, 400);
        view.show();
        model.appendRows({{"1001", "R", "1", "1133334444", "Bia", "05-Dez", "14:07", "--:--:--"},
            {"1002", "E", "2", "2244", "Ana", "05-Dez", "14:08", "--:--:--"}});
    }
};

TEST(CallListView, HeaderClicksSortThroughTheModelAndShowTheIndicator)
{
    Fixture f;
    QHeaderView *header = f.view.horizontalHeader();
    const QPoint nome(header->sectionViewportPosition(CallListModel::Nome) + 5, header->height() / 2);

    click(header->viewport(), nome);
    EXPECT_EQ(f.model.text(0, CallListModel::Nome), "Bia"); // ascending -> descending
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), CallListModel::Nome);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    click(header->viewport(), nome);
    EXPECT_EQ(f.model.text(0, CallListModel::Nome), "Ana");

    // A live call switches sorting off; the indicator goes with it.
    f.model.Report({"R", "3", "", "", "55", "05-Dez", "15:00", "--:--:--", "-"});
    EXPECT_FALSE(header->isSortIndicatorShown());
}

// A call marked with its station widens the first column to show the mark whole; a plain live
// call leaves the widths as they are, and the user's kept widths are not overwritten.
TEST(CallListView, AStationMarkWidensTheFirstColumnToFitIt)
{
    Fixture f;
    const int before = f.view.columnWidth(CallListModel::Label);
    f.model.Report({"R", "3", "", "", "55", "05-Dez", "15:00", "--:--:--", "-"});
    EXPECT_EQ(f.view.columnWidth(CallListModel::Label), before);

    const QString label = QStringLiteral("--- Filial Zona Norte");
    f.model.Report({"R", "3", "", "", "56", "05-Dez", "15:01", "--:--:--", "-"}, false, false,
        QStringLiteral("Filial Zona Norte"));
    const int widened = f.view.columnWidth(CallListModel::Label);
    EXPECT_GT(widened, f.view.fontMetrics().horizontalAdvance(label));
    EXPECT_TRUE(WindowMemory::columnWidths(QStringLiteral("Chamadas/10")).isEmpty());
}

// A click opens the editor (rowClicked) only once the double-click interval has passed, so the
// editor is not under the pointer for the second click of a double-click. A double-click gives
// the click and then the card (rowDoubleClicked); Enter gives the card.
TEST(CallListView, ClickWaitsForTheDoubleClickIntervalDoubleClickAndEnterGiveTheCard)
{
    Fixture f;
    QStringList got;
    QObject::connect(&f.view, &CallListView::rowClicked, [&](int row, const QString &number) {
        got.append(QStringLiteral("click %1 %2").arg(row).arg(number));
    });
    QObject::connect(&f.view, &CallListView::rowDoubleClicked, [&](int row, const QString &number) {
        got.append(QStringLiteral("card %1 %2").arg(row).arg(number));
    });
    const QPoint second = f.view.visualRect(f.model.index(1, CallListModel::Nome)).center();

    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(got, QStringList()) << "nothing before the double-click interval is over";
    // The whole row is selected at once.
    EXPECT_EQ(f.view.selectionModel()->selectedIndexes().size(), CallListModel::ColumnCount);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, QApplication::doubleClickInterval() + 5000));
    EXPECT_EQ(got, QStringList {"click 1 2244"});

    got.clear();
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(got, (QStringList {"click 1 2244", "card 1 2244"}));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(got.size(), 2) << "the held click is sent once";

    // A row added on top while a click is held: the click still names the clicked call.
    got.clear();
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, second);
    f.model.Report({"R", "3", "", "", "5555", "05-Dez", "15:00", "--:--:--", "-"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, QApplication::doubleClickInterval() + 5000));
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].endsWith(" 2244")) << got[0].toStdString();

    got.clear();
    f.view.setCurrentIndex(f.model.index(0, 0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&f.view, &enter);
    EXPECT_EQ(got, QStringList {"card 0 5555"});
}

// The list moves as a list of rows, not a grid of cells: Home and End go to the first and
// last row, Left and Right scroll sideways and keep the row, Tab leaves the list. Every row is
// one line of the view's font high, also after the font grows.
TEST(CallListView, KeysMoveByRowsAndRowsFitTheFont)
{
    Fixture f;
    QWidget window;
    f.view.setParent(&window);
    auto *after = new QLineEdit(&window);
    f.view.resize(300, 200); // narrower than the columns: there is room to scroll sideways
    window.show();
    QApplication::setActiveWindow(&window);
    for (int i = 0; i < 40; ++i)
        f.model.Report({"R", "3", "", "", QString::number(i), "05-Dez", "15:00", "--:--:--", "-"});
    const int last = f.model.rowCount() - 1;
    f.view.setFocus();
    f.view.setCurrentIndex(f.model.index(5, CallListModel::Telefone));
    const auto press = [&f](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&f.view, &event);
    };

    press(Qt::Key_End);
    EXPECT_EQ(f.view.currentIndex().row(), last);
    EXPECT_TRUE(f.view.selectionModel()->isRowSelected(last, {}));
    press(Qt::Key_Home);
    EXPECT_EQ(f.view.currentIndex().row(), 0);
    EXPECT_TRUE(f.view.selectionModel()->isRowSelected(0, {}));

    QScrollBar *sideways = f.view.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    const QModelIndex before = f.view.currentIndex();
    press(Qt::Key_Right);
    EXPECT_GT(sideways->value(), 0);
    EXPECT_EQ(f.view.currentIndex(), before);
    press(Qt::Key_Left);
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_EQ(f.view.currentIndex(), before);

    const int lineHeight = f.view.fontMetrics().height();
    EXPECT_GE(f.view.rowHeight(0), lineHeight);
    EXPECT_LT(f.view.rowHeight(0), 2 * lineHeight);
    QFont larger = f.view.font();
    larger.setPointSize(larger.pointSize() * 2);
    f.view.setFont(larger);
    EXPECT_GE(f.view.rowHeight(0), f.view.fontMetrics().height());
    EXPECT_EQ(f.view.rowHeight(last), f.view.rowHeight(0));

    press(Qt::Key_Tab);
    EXPECT_FALSE(f.view.hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), after);
    f.view.setParent(nullptr);
}

TEST(CallListView, NewestRowSelectedAfterAReport)
{
    Fixture f;
    f.view.setCurrentIndex(f.model.index(1, 0));
    f.model.Report({"R", "3", "", "", "55", "05-Dez", "15:00", "--:--:--", "-"});
    f.view.selectNewest();
    EXPECT_EQ(f.view.currentIndex().row(), 0);
    EXPECT_TRUE(f.view.selectionModel()->isRowSelected(0, {}));
    EXPECT_FALSE(f.view.selectionModel()->isRowSelected(2, {}));
}

TEST(CallListView, WidthsFontAndColoursFromTheSettings)
{
    Fixture f;
    LiveSettings s;
    s.FontSize = "12";
    s.FontName = "Arial";
    s.FontStyle = QString::fromUtf8("Itálico Negrito");
    s.BackColorValue = QString::number(0x0080FF); // 0x00BBGGRR: red FF, green 80
    s.ForeColorValue = QString::number(qint32(0x80000012)); // system: button text
    f.view.applyAppearance(s);

    const int dpi = f.view.logicalDpiX();
    const int twips[] = {672, 576, 528, 2640, 5400, 1080, 888, 1260};
    int others = 0;
    for (int c = 0; c < 8; ++c) {
        if (c == CallListModel::Nome)
            continue;
        EXPECT_EQ(f.view.columnWidth(c), qRound(twips[c] * dpi / 1440.0)) << c;
        others += f.view.columnWidth(c);
    }
    // "Nome" at least its own width, and the room the others leave in the list.
    EXPECT_EQ(f.view.columnWidth(CallListModel::Nome),
        qMax(qRound(twips[CallListModel::Nome] * dpi / 1440.0), f.view.viewport()->width() - others));
    EXPECT_TRUE(f.view.font().bold());
    EXPECT_TRUE(f.view.font().italic());
    EXPECT_EQ(f.view.font().pointSizeF(), 12.0);
    EXPECT_EQ(f.view.palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x00));
    EXPECT_EQ(f.view.palette().color(QPalette::Text), QApplication::palette().color(QPalette::ButtonText));
}

} // namespace

TEST(CallListView, NameTakesTheSpareWidthAndTheUsersWidthsAreKeptPerFontSize)
{
    Fixture f;
    const auto others = [&f] {
        int sum = 0;
        for (int c = 0; c < CallListModel::ColumnCount; ++c)
            if (c != CallListModel::Nome)
                sum += f.view.columnWidth(c);
        return sum;
    };
    f.view.resize(1600, 400);
    QApplication::processEvents();
    EXPECT_EQ(others() + f.view.columnWidth(CallListModel::Nome), f.view.viewport()->width());

    // The user widens "Telefone": "Nome" gives up the room, the list still fits.
    const int nameBefore = f.view.columnWidth(CallListModel::Nome);
    f.view.horizontalHeader()->resizeSection(
        CallListModel::Telefone, f.view.columnWidth(CallListModel::Telefone) + 90);
    EXPECT_EQ(f.view.columnWidth(CallListModel::Nome), nameBefore - 90);
    const QList<int> kept = WindowMemory::columnWidths(QStringLiteral("Chamadas/10"));
    ASSERT_EQ(kept.size(), CallListModel::ColumnCount);
    EXPECT_EQ(kept.at(CallListModel::Telefone), f.view.columnWidth(CallListModel::Telefone));

    // A narrow list: "Nome" keeps its own width and the list scrolls.
    f.view.resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(f.view.columnWidth(CallListModel::Nome), kept.at(CallListModel::Nome));

    // The next start (a new list) has the user's widths for size 10; size 12 has its own.
    CallListView next;
    next.setCallModel(&f.model);
    EXPECT_EQ(next.columnWidth(CallListModel::Telefone), kept.at(CallListModel::Telefone));
    LiveSettings twelve;
    twelve.FontSize = QStringLiteral("12");
    next.applyAppearance(twelve);
    EXPECT_EQ(next.columnWidth(CallListModel::Telefone), qRound(2640 * next.logicalDpiX() / 1440.0));
}
