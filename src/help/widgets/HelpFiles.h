#pragma once

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QUrl>

// Files a distributor puts in the program directory.
namespace HelpFiles {

// The distributor's help file, which takes precedence over the guide built into the program:
// dv3help1.html first, which any browser opens, then dv3help1.chm, which needs a viewer few
// desktops have.
inline QString distributorHelp(const QString &appDir)
{
    for (const char *name : {"dv3help1.html", "dv3help1.chm"}) {
        const QFileInfo file(QDir(appDir).filePath(QLatin1String(name)));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

// The name of the distributor's file for the about window, in the program directory:
//   [Distribuidor]
//   Nome=...    Site=https://...    Email=...    Texto=...
inline constexpr char DistributorFileName[] = "distribuidor.ini";

// Who distributes this copy and how to reach them; all empty when the file is missing.
struct DistributorInfo {
    QString name;
    QString site; // only an http or https address; anything else is left out
    QString mail;
    QString text;
    bool isEmpty() const { return name.isEmpty() && site.isEmpty() && mail.isEmpty() && text.isEmpty(); }
};

inline DistributorInfo distributorInfo(const QString &appDir)
{
    const QString path = QDir(appDir).filePath(QLatin1String(DistributorFileName));
    if (!QFileInfo(path).isFile())
        return {};
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Distribuidor"));
    // An unquoted value with commas reads back as a list; the distributor meant the text.
    const auto text = [&file](const char *key) {
        const QVariant value = file.value(QLatin1String(key));
        return (value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                         : value.toString())
            .trimmed();
    };
    DistributorInfo info {text("Nome"), text("Site"), text("Email"), text("Texto")};
    // The address becomes a link the user clicks: a web page only, never a local file or a
    // script.
    const QUrl url(info.site, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty())
        info.site.clear();
    return info;
}

} // namespace HelpFiles
