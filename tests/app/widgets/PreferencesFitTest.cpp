// "Preferências" on a 1366x768 laptop screen at 125 %: the window fits the screen and every box
// shows its typical value, or its placeholder, whole.
#include "app/widgets/Preferencias.h"
#include "common/widgets/WindowPlacement.h"
#include "settings/SettingsStore.h"
#include "support/ScaledScreen.h"
#include "support/ScriptedPrompter.h"
#include "support/TextRoom.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

TEST(PreferencesFit, OnALaptopScreenAt125Percent)
{
    // In a normal run this reruns the PreferencesFitChild tests through ScaledScreen::run and
    // passes only if they passed there, printing the child's output otherwise. Inside that child
    // run it skips itself.
    if (ScaledScreen::inScaledScreen())
        GTEST_SKIP();
    const ScaledScreen::Run run = ScaledScreen::run(QStringLiteral("PreferencesFitChild.*"));
    EXPECT_TRUE(run.passed()) << run.output.toStdString();
}

TEST(PreferencesFitChild, BoxesShowTheirValuesWhole)
{
    if (!ScaledScreen::inScaledScreen())
        GTEST_SKIP() << "runs inside PreferencesFit.OnALaptopScreenAt125Percent";
    // A ratio of exactly 1.25 confirms the child really got the scaled screen before any width is
    // judged.
    ASSERT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.25);
    freshSettingsStore();
    ScriptedPrompter prompter;
    // Long but typical values: the boxes must be wide enough for these, not for short samples.
    const QString folder = QStringLiteral("/media/recepcao/PENDRIVE/copias-da-agenda");
    const QString command = QStringLiteral("avisa -- {numero} \"{nome}\" {linha}");
    DeskSettings desk;
    desk.backupFolder = folder;
    NotifySettings alerts;
    alerts.notifyEnabled = true;
    alerts.commandLine = command;
    // With the lines left empty the box shows its placeholder. The rows check both the placeholder
    // and a typical value, "1-4,9".
    alerts.notifyLines.clear();
    Preferencias w(desk, alerts, prompter);
    // The window is placed by the same WindowPlacement code the program uses, so its size on
    // screen is the real one.
    WindowPlacement::attach(&w, nullptr, QStringLiteral("Preferencias"));
    w.show();
    QApplication::processEvents();

    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(w.frameGeometry()))
        << w.frameGeometry().width() << "x" << w.frameGeometry().height() << " on " << area.width() << "x"
        << area.height();
    const auto *scroll = w.findChild<QScrollArea *>(QStringLiteral("scroll"));
    ASSERT_NE(scroll, nullptr);
    // A horizontal maximum of 0 means the content never needs sideways scrolling.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "a low screen scrolls only up and down";
    const struct {
        const char *field;
        QString shows; // empty: its placeholder
    } rows[] = {
        {"backupFolder", folder},
        {"commandLine", command},
        {"notifyLines", {}},
        {"notifyLines", QStringLiteral("1-4,9")},
    };
    for (const auto &row : rows) {
        const auto *field = w.findChild<QLineEdit *>(QLatin1String(row.field));
        ASSERT_NE(field, nullptr) << row.field;
        // An empty expected text stands for the field's own placeholder. The room inside the box
        // must be at least the width that text needs.
        const QString text = row.shows.isEmpty() ? field->placeholderText() : row.shows;
        EXPECT_GE(textRoom(field), textNeed(field, text)) << row.field << ": " << text.toStdString();
    }
}
