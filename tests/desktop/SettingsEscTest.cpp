// Esc in the settings window on a real X server with a window manager: the key goes where the
// window system sends it (the focused window, an open list first), not to a widget picked by the
// test, so a window that never takes the focus or lets its lists pass Esc on fails here.
#include "XDesktop.h"

#include "common/widgets/DialogPrompter.h"
#include "common/widgets/WindowPlacement.h"
#include "settings/LiveSettings.h"
#include "settings/widgets/Cidcfg.h"
#include "support/FakeSerialPort.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>

namespace {

TEST(SettingsWindowOnX, EscInAnOpenListClosesTheListOnlyThenCancelsTheWindow)
{
    REQUIRE_X_DESKTOP();
    XDesktop &desktop = *XDesktop::current();
    TempAppDir dir;
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Principal"));
    main.resize(600, 400);
    DialogPrompter prompter(&main);
    LiveSettings settings;
    FakeSerialPort port;
    Cidcfg w(settings, prompter, port, dir.path(), {QStringLiteral("DejaVu Sans")});
    WindowPlacement::attach(&w, &main, QStringLiteral("Configuracoes"));
    int cancels = 0;
    QObject::connect(&w, &Cidcfg::cancelled, [&cancels] { ++cancels; });

    // Opened from the menu of the main window, where the user was.
    ASSERT_TRUE(inFront(main));
    w.mnu_Par_Click();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &w; }, 5000))
        << "the settings window never took the focus";

    for (const char *name : {"CbUser", "cboCor1", "CbURL"}) {
        auto *list = w.findChild<QComboBox *>(QLatin1String(name));
        ASSERT_NE(list, nullptr) << name;
        list->setFocus();
        desktop.key(QStringLiteral("alt+Down")); // opens the focused list
        ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 3000)) << name;
        desktop.key(QStringLiteral("Escape"));
        EXPECT_TRUE(waitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 3000)) << name;
        // Nothing more follows the list's own Esc: the window stays, nothing cancelled.
        waitUntil([&] { return !w.isVisible(); }, 300);
        EXPECT_TRUE(w.isVisible()) << name;
        EXPECT_EQ(cancels, 0) << name;
    }

    // With no list open, Esc is Cancel.
    desktop.key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); }, 3000));
    EXPECT_EQ(cancels, 1);
}

} // namespace
