/*
 * Adds or removes a desktop-entry file in the user's autostart folder so the given program starts
 * with the session. execArgument quotes the program path for the Exec key, content embeds it in
 * the entry text, and apply either writes that text through QSaveFile or deletes the file.
 */
#include "app/AutostartEntry.h"

#include "app/AppMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace AutostartEntry {

QString path()
{
    // GenericConfigLocation is $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("autostart/duvcid.desktop"));
}

QString execArgument(const QString &argument)
{
    // These characters force the argument into double quotes, following the desktop-entry Exec
    // rules. An empty argument is quoted too and becomes "".
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);

    QString quoted;
    if (needsQuotes)
        quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        // A percent sign is always doubled, quoted or not, because a single % starts a field code
        // in Exec.
        if (c == QLatin1Char('%')) {
            quoted += QStringLiteral("%%");
            continue;
        }
        if (needsQuotes
            && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\')))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    if (needsQuotes)
        quoted += QLatin1Char('"');

    // A reader undoes the string escapes first and the quoting after, so they go on last.
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

QByteArray content(const QString &program)
{
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=DuvCid - Identificador de Chamadas\n"
                                        "Comment=Identifica as chamadas desde o início da sessão\n"
                                        "Exec=%1\n"
                                        "Icon=duvcid\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(execArgument(program));
    return text.toUtf8();
}

bool apply(bool on, const QString &program, QString *error)
{
    const QString file = path();
    if (!on) {
        QFile entry(file);
        // A missing entry already counts as off, so the call succeeds without touching the disk.
        if (!entry.exists() || entry.remove())
            return true;
        if (error)
            *error = entry.errorString();
        return false;
    }
    // Creates the autostart folder first. On failure the optional error names that folder.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        if (error)
            *error = AppMessages::FolderNotCreated.arg(QFileInfo(file).absolutePath());
        return false;
    }
    QSaveFile out(file);
    // commit replaces the entry only after a complete write, so a failure leaves any earlier entry
    // as it was. The optional error then takes the file's message.
    if (out.open(QIODevice::WriteOnly) && out.write(content(program)) >= 0 && out.commit())
        return true;
    if (error)
        *error = out.errorString();
    return false;
}

} // namespace AutostartEntry
