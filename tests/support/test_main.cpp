// Test entry point: a Qt application on the offscreen platform, so that core and window
// tests run without a display (also when ctest discovers the tests at build time).
#include <gtest/gtest.h>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
