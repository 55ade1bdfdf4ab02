// Writes the files an installed copy needs beside the executable: the program's icon as PNGs in
// the hicolor sizes, drawn by the same code as the window icon, and the built-in user guide as
// an HTML page. Run at build time: package-assets <output folder>.
#include "app/widgets/AppIcon.h"
#include "help/widgets/UserGuide.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writeGuide(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(UserGuide::html().toUtf8());
    return file.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: package-assets <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
        const QString path = out.filePath(dir + QStringLiteral("/duvcid.png"));
        if (!out.mkpath(dir) || !AppIcon::pixmap(size).toImage().save(path, "PNG")) {
            std::fprintf(stderr, "package-assets: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString guide = out.filePath(QStringLiteral("doc/ajuda.html"));
    if (!out.mkpath(QStringLiteral("doc")) || !writeGuide(guide)) {
        std::fprintf(stderr, "package-assets: cannot write %s\n", qPrintable(guide));
        return 1;
    }
    return 0;
}
