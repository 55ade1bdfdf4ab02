// Every window on small and scaled screens: 1280x800, 1366x768 at 125 %, 1920x1080 and
// 1920x1080 at 200 %. Each size runs this binary again on the offscreen platform with that
// screen and scale factor; there every window is opened the way the user opens it, and each
// button, list and menu must lie inside the available screen, or inside a scroll area that does.
#include "app/ProgramState.h"
#include "app/widgets/DuvCid.h"
#include "app/widgets/Preferencias.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "common/widgets/WindowPlacement.h"
#include "help/widgets/Cidinfo.h"
#include "notify/widgets/CallerCard.h"
#include "notify/widgets/CallerCards.h"
#include "office/widgets/RedeEscritorio.h"
#include "phonebook/widgets/Cidcadastro.h"
#include "phonebook/widgets/Funcoes.h"
#include "settings/PortPaths.h"
#include "settings/SettingsStore.h"
#include "settings/widgets/Cidcfg.h"
#include "settings/widgets/PortDeviceDialog.h"
#include "settings/widgets/Senha.h"
#include "support/Openers.h"
#include "support/ScaledScreen.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// The rectangle of w in screen coordinates: its top-left corner mapped to global, with the
// widget's own size.
QRect globalRect(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// What in window cannot be reached on a screen whose free area is area: its frame, then each
// visible button, list and menu title (one inside a scroll area counts when the area's
// visible part is on screen: scrolling brings it there).
QStringList unreachable(QWidget *window, const QRect &area)
{
    QStringList out;
    const QString name = window->objectName();
    // The frame includes the title bar, and the whole frame must lie inside the area.
    if (!area.contains(window->frameGeometry()))
        out.append(QStringLiteral("%1: frame %2,%3 %4x%5 outside %6x%7")
                       .arg(name)
                       .arg(window->frameGeometry().x())
                       .arg(window->frameGeometry().y())
                       .arg(window->frameGeometry().width())
                       .arg(window->frameGeometry().height())
                       .arg(area.width())
                       .arg(area.height()));
    QList<QWidget *> controls;
    // Counts only buttons and combo boxes whose window() is this one, so controls in other
    // top-level windows are checked with their own window. isVisibleTo still counts a control that
    // is merely scrolled out of view.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->window() == window && w->isVisibleTo(window)
            && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)))
            controls.append(w);
    for (QWidget *w : std::as_const(controls)) {
        QWidget *shown = w;
        // Walks up to the nearest scroll area below the window. If one is found, its viewport is
        // checked in place of the control.
        for (QWidget *up = w->parentWidget(); up && up != window; up = up->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                shown = scroll->viewport();
                break;
            }
        // The message gives a button's text, or a combo box's object name, together with the
        // rectangle that was checked.
        if (!area.contains(globalRect(shown)))
            out.append(QStringLiteral("%1: %2 \"%3\" at %4,%5 %6x%7")
                           .arg(name, w->metaObject()->className(),
                               qobject_cast<QAbstractButton *>(w) ? qobject_cast<QAbstractButton *>(w)->text()
                                                                  : w->objectName())
                           .arg(globalRect(shown).x())
                           .arg(globalRect(shown).y())
                           .arg(globalRect(shown).width())
                           .arg(globalRect(shown).height()));
    }
    // menuWidget is tested first because QMainWindow::menuBar() would create an empty menu bar on
    // a window that has none.
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->menuWidget()) {
        QMenuBar *bar = main->menuBar();
        for (QAction *a : bar->actions()) {
            // actionGeometry is in the bar's coordinates, so its corner is mapped to global before
            // the comparison.
            const QRect title(
                bar->mapToGlobal(bar->actionGeometry(a).topLeft()), bar->actionGeometry(a).size());
            // Hidden menu titles are skipped.
            if (a->isVisible() && !area.contains(title))
                out.append(QStringLiteral("%1: menu \"%2\" outside").arg(name, a->text()));
        }
    }
    return out;
}

} // namespace

// Runs in the child only: the windows on the screen the parent configured.
TEST(ScreenFitChild, EveryWindowIsReachable)
{
    if (!ScaledScreen::inScaledScreen())
        GTEST_SKIP() << "runs inside ScreenFit.EveryWindowOnSmallAndScaledScreens";
    // The child starts from an empty settings store and an empty folder. The device path names a
    // file that does not exist there.
    freshSettingsStore();
    TempAppDir dir;
    PortPaths::setDevicePath(1, dir.file(QStringLiteral("no-such-tty")));
    // A fixed clock, so what the windows show does not depend on the day of the run.
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    prompter.answers.enqueue(false); // the port question at start
    NoOpener opener;
    ProgramState state(dir.path(), clock, prompter, opener);
    DuvCid main(state);
    main.Form_Load();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QStringList problems;
    // Runs pending events first so shown windows are laid out. Problems are collected rather than
    // failing at the first one, so one run lists them all.
    const auto check = [&problems, &area](QWidget *w, const char *what) {
        QApplication::processEvents();
        if (!w || !w->isVisible())
            problems.append(QStringLiteral("%1 did not open").arg(QLatin1String(what)));
        else
            problems += unreachable(w, area);
    };
    // Finds a visible top-level window by class name, for windows the main window gives no
    // accessor for.
    const auto shownWindow = [](const char *className) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(className))
                return w;
        return nullptr;
    };
    check(&main, "main window");
    main.mnu_Par_Click();
    check(main.settingsWindow(), "settings");
    main.Preferencias_Click();
    check(main.preferencesWindow(), "preferences");
    // Each dialog is closed before the next one opens, so they are checked one at a time.
    main.preferencesWindow()->reject();
    main.RedeEscritorio_Click();
    check(main.officeNetworkWindow(), "office network");
    main.officeNetworkWindow()->reject();
    main.Cadastro_Click();
    auto *editor = static_cast<Cidcadastro *>(shownWindow("Cidcadastro"));
    check(editor, "phone book");
    // The listing is opened from the phone book editor, so without the editor the test cannot go
    // on.
    ASSERT_NE(editor, nullptr);
    editor->mnu_List_Click();
    check(shownWindow("Funcoes"), "listing");
    main.INFO_Click();
    check(shownWindow("Cidinfo"), "about");
    main.DV3HELP_Click();
    check(shownWindow("HelpWindow"), "help");
    check(main.callerCards().open(QStringLiteral("1133334444")), "caller card");
    main.action(QStringLiteral("Historico"))->trigger();
    check(shownWindow("HistoryWindow"), "call history");
    main.action(QStringLiteral("Estatisticas"))->trigger();
    check(shownWindow("StatisticsWindow"), "statistics");
    // The password and port device dialogs are built directly and placed with WindowPlacement, as
    // the program places them.
    auto *password = new Senha(state.settings, prompter);
    WindowPlacement::attach(password, &main, QStringLiteral("Senha"));
    password->show();
    check(password, "password");
    // The list of ports includes a long by-id path, which the dialog has to show.
    auto *device = new PortDeviceDialog(
        1, QString(), {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/serial/by-id/usb-adaptador")});
    WindowPlacement::attach(device, main.settingsWindow(), QStringLiteral("Dispositivo"));
    device->show();
    check(device, "port device");

    // The available screen size is printed with the list of problems.
    EXPECT_TRUE(problems.isEmpty()) << "screen " << area.width() << "x" << area.height() << "\n"
                                    << problems.join(u'\n').toStdString();
    main.shutdown(true);
}

TEST(ScreenFit, EveryWindowOnSmallAndScaledScreens)
{
    if (ScaledScreen::inScaledScreen())
        GTEST_SKIP();
    // The scale is given as text, as it is passed to the child run.
    struct Screen {
        int width, height;
        const char *scale;
    };
    // Four screens are checked. For each one the child test runs in its own process.
    const Screen screens[] = {{1280, 800, "1"}, {1366, 768, "1.25"}, {1920, 1080, "1"}, {1920, 1080, "2"}};
    for (const Screen &s : screens) {
        const ScaledScreen::Run child = ScaledScreen::run(
            QStringLiteral("ScreenFitChild.EveryWindowIsReachable"), s.width, s.height, s.scale);
        // A child that never finishes stops the loop. The remaining screens are not tried.
        ASSERT_TRUE(child.finished) << s.width << "x" << s.height << " at " << s.scale;
        // Both checks are needed: a zero exit code alone would also pass a child in which the test
        // was skipped or never ran.
        EXPECT_EQ(child.exitCode, 0) << s.width << "x" << s.height << " at " << s.scale << "\n"
                                     << child.output.toStdString();
        EXPECT_TRUE(child.passed()) << s.width << "x" << s.height << " at " << s.scale
                                    << ": the child did not run\n"
                                    << child.output.toStdString();
    }
}
