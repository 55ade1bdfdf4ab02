#include "common/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

QString resolveProgramDir()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // access() rather than QFileInfo::isWritable(): it answers for the real user, root included.
    if (!exeDir.isEmpty() && ::access(QFile::encodeName(exeDir).constData(), W_OK) == 0)
        return exeDir;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString programFile(const QString &appDir, const QString &name)
{
    return QDir(appDir).filePath(name);
}
