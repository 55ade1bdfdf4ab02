#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Runs one test of this binary again in a child on the offscreen platform with a small, scaled
// screen (1366x768 at 125 % by default), where windows get the fonts and the screen area a
// user of such a laptop sees. The child test checks inScaledScreen() and skips otherwise.
namespace ScaledScreen {

inline const char Variable[] = "DUVCID_SCALED_SCREEN_CHILD";

inline bool inScaledScreen()
{
    return qEnvironmentVariableIsSet(Variable);
}

struct Run {
    bool finished = false;
    int exitCode = -1;
    QString output;
    bool passed() const
    {
        return finished && exitCode == 0 && output.contains(QLatin1String("[  PASSED  ] 1 test"));
    }
};

inline Run run(const QString &testName, int width = 1366, int height = 768, const char *scale = "1.25")
{
    Run result;
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return result;
    file.write(QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"Tela\", \"x\": 0, "
                              "\"y\": 0, \"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    env.insert(QString::fromLatin1(Variable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    result.finished = child.waitForFinished(90000);
    result.exitCode = child.exitCode();
    result.output = QString::fromLocal8Bit(child.readAll());
    return result;
}

} // namespace ScaledScreen
