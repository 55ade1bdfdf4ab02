// Entry point of the tests on a real X server: a private Xvfb display with openbox, and the Qt
// application on it through xcb (never offscreen, where no window manager decides focus).
#include "XDesktop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (ctest's discovery at build time) needs no display.
    if (::testing::GTEST_FLAG(list_tests)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }

    // A private, empty settings store: windows remember their places.
    QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());

    auto desktop = std::make_unique<XDesktop>();
    XDesktop::current() = desktop.get();
    if (desktop->ready()) {
        qputenv("DISPLAY", desktop->display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        qunsetenv("WAYLAND_DISPLAY");
        // Qt's own file and input dialogs, which the tests answer; no desktop's native ones.
        qunsetenv("QT_QPA_PLATFORMTHEME");
        qunsetenv("XDG_CURRENT_DESKTOP");
    } else {
        // The tests fail or skip on their own (REQUIRE_X_DESKTOP); the application still needs a
        // platform to start on.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    XDesktop::current() = nullptr;
    return status;
}
