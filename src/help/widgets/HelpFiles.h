#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// The help file a distributor puts in the program directory takes precedence over the guide
// built into the program: dv3help1.chm first, then dv3help1.html.
namespace HelpFiles {

inline QString distributorHelp(const QString &appDir)
{
    for (const char *name : {"dv3help1.chm", "dv3help1.html"}) {
        const QFileInfo file(QDir(appDir).filePath(QLatin1String(name)));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace HelpFiles
