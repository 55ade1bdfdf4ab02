#include "common/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

QString resolveProgramDir()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // An installed copy (bin/ beside share/applications/duvcid.desktop) never keeps its data
    // next to the executable, even where it could write there (root, ~/.local/bin).
    const bool installed
        = QFileInfo::exists(exeDir + QStringLiteral("/../share/applications/duvcid.desktop"));
    // access() rather than QFileInfo::isWritable(): it answers for the real user, root included.
    if (!installed && !exeDir.isEmpty() && ::access(QFile::encodeName(exeDir).constData(), W_OK) == 0)
        return exeDir;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString programFile(const QString &appDir, const QString &name)
{
    return QDir(appDir).filePath(name);
}
