// "Rede do escritório" on a 1366x768 laptop screen at 125 %: every box shows its typical value
// whole, and a failed "Testar conexão" wraps its answer instead of squeezing the form.
#include "common/widgets/WindowPlacement.h"
#include "office/OfficeSettings.h"
#include "office/widgets/RedeEscritorio.h"
#include "settings/SettingsStore.h"
#include "support/MosquittoBroker.h"
#include "support/ScaledScreen.h"
#include "support/ScriptedPrompter.h"
#include "support/TextRoom.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Long values that the boxes must show whole.
const QString Host = QStringLiteral("broker.escritorio.example.com.br");
const QString Path = QStringLiteral("/etc/duvcid/certificados/ca-escritorio.pem");
const QString Desk = QStringLiteral("Recepção");

// Maps each named line edit to its width, to compare before and after the test answer; unnamed
// edits are left out.
QMap<QString, int> fieldWidths(const QWidget &w)
{
    QMap<QString, int> widths;
    for (const QLineEdit *field : w.findChildren<QLineEdit *>())
        if (!field->objectName().isEmpty())
            widths.insert(field->objectName(), field->width());
    return widths;
}

} // namespace

TEST(RedeEscritorioFit, OnALaptopScreenAt125Percent)
{
    // The parent runs the matching child tests under the scaled screen and passes only if they
    // did; when already inside, it skips so that it does not start itself again.
    if (ScaledScreen::inScaledScreen())
        GTEST_SKIP();
    const ScaledScreen::Run run = ScaledScreen::run(QStringLiteral("RedeEscritorioFitChild.*"));
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}

TEST(RedeEscritorioFitChild, BoxesShowTheirValuesAndAFailedTestSqueezesNothing)
{
    if (!ScaledScreen::inScaledScreen())
        GTEST_SKIP() << "runs inside RedeEscritorioFit.OnALaptopScreenAt125Percent";
    // Stops at once if the screen does not have a device pixel ratio of 1.25, since every width
    // below depends on it.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.25);
    // Starts from an empty settings store, so nothing stored earlier fills the fields.
    freshSettingsStore();
    ScriptedPrompter prompter;
    OfficeSettings settings;
    settings.role = OfficeSettings::Role::Desk;
    settings.broker.host = Host;
    settings.broker.caFile = Path;
    settings.broker.certFile = Path;
    settings.broker.keyFile = Path;
    settings.stationName = Desk;
    RedeEscritorio w(settings, prompter);
    WindowPlacement::attach(&w, nullptr, QStringLiteral("RedeEscritorio"));
    w.show();
    // Lets the shown window lay itself out before any geometry is read.
    QApplication::processEvents();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The window frame must fit the available screen area with no scrolling, and each box must
    // have room for its typical value or, when none is given, its placeholder.
    const auto checkFit = [&w, &area] {
        EXPECT_TRUE(area.contains(w.frameGeometry()))
            << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " on " << area.width() << "x"
            << area.height();
        const auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("scroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "all of it in sight, no scrolling";
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
        // The database host's value is only measured, not typed, so the check is that the box has
        // room for a name that long.
        const struct {
            const char *field;
            QString shows; // empty: its placeholder
        } rows[] = {
            {"host", Host},
            {"caFile", Path},
            {"certFile", Path},
            {"keyFile", Path},
            {"stationName", Desk},
            {"prefix", {}},
            {"deskLines", {}},
            {"deskName", {}},
            {"dbHost", QStringLiteral("banco.escritorio.example.com.br")},
        };
        for (const auto &row : rows) {
            const auto *field = w.findChild<QLineEdit *>(QLatin1String(row.field));
            ASSERT_NE(field, nullptr) << row.field;
            const QString text = row.shows.isEmpty() ? field->placeholderText() : row.shows;
            EXPECT_GE(textRoom(field), textNeed(field, text)) << row.field << ": " << text.toStdString();
        }
    };
    checkFit();
    // Widths taken now are compared after the answer appears, to catch a long answer widening or
    // narrowing the form.
    const QMap<QString, int> before = fieldWidths(w);

    // A port nobody listens on, without TLS files (a missing file would be answered before any
    // connection): the test fails with its long explanation.
    for (const char *file : {"caFile", "certFile", "keyFile"})
        w.findChild<QLineEdit *>(QLatin1String(file))->clear();
    w.findChild<QLineEdit *>(QStringLiteral("host"))->setText(QStringLiteral("127.0.0.1"));
    // A free port on the local host, so no broker answers and the connection test must fail.
    w.findChild<QSpinBox *>(QStringLiteral("port"))->setValue(MosquittoBroker::freePort());
    QSignalSpy finished(&w, &RedeEscritorio::testFinished);
    w.findChild<QPushButton *>(QStringLiteral("cmdTest"))->click();
    // The signal may already have been emitted during click(), so the spy is checked before
    // waiting up to 15 seconds.
    ASSERT_TRUE(!finished.isEmpty() || finished.wait(15000));
    // A first argument of false means the connection test failed.
    EXPECT_FALSE(finished.first().first().toBool());
    // Processes the layout change that the longer answer asks for before anything is measured.
    QApplication::processEvents();

    const auto *answer = w.findChild<QLabel *>(QStringLiteral("testResult"));
    // Guards the checks below: only an answer wider than its label shows anything about wrapping.
    ASSERT_GT(answer->fontMetrics().horizontalAdvance(answer->text()), answer->width())
        << "the answer is longer than its line: " << answer->text().toStdString();
    EXPECT_TRUE(w.rect().contains(QRect(answer->mapTo(&w, QPoint(0, 0)), answer->size())))
        << "the answer wraps inside the window";
    // Every named box keeps its width, so the wrapped answer took height instead of squeezing the
    // form.
    EXPECT_EQ(fieldWidths(w), before) << "no box narrower or wider after the answer";
    // The window must still fit the screen and its boxes their values with the taller answer
    // shown.
    checkFit();
}
