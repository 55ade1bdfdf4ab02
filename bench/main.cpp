// The benchmark suite runs inside a widgets application, offscreen unless told otherwise,
// with a settings store of its own so that no user's settings are read or changed.
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

int measureCallListMemory(const QString &bookDir, const QString &callLog);
void closeProgramWindow();

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    if (argc == 4 && std::strcmp(argv[1], "--call-list-memory") == 0)
        return measureCallListMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    closeProgramWindow();
    benchmark::Shutdown();
    return 0;
}
