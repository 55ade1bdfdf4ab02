// Test entry point: a Qt application on the offscreen platform, so that core and window
// tests run without a display (also when ctest discovers the tests at build time).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>
#ifdef DUVCID_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char **argv)
{
    // A private, empty settings store for the whole binary: windows remember their places and a
    // test that forgets freshSettingsStore() must still never write the user's ~/.config.
    QTemporaryDir configHome;
    if (configHome.isValid())
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
