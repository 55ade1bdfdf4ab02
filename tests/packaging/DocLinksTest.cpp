// The README and the pages under docs/ are read in the repository and some are installed with
// the package: every relative link and picture in them must name a file of the repository that
// exists, and a link to a heading of a Markdown page must name a heading that page has.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString SourceDir = QDir::cleanPath(QStringLiteral(DUVCID_SOURCE_PACKAGING_DIR "/.."));

// A line of a page with the parts that are not prose (code) taken out.
struct ProseLine {
    int number;
    QString text;
};

// The lines of a page outside fenced and indented code blocks, inline code removed.
QList<ProseLine> proseLines(const QString &markdown)
{
    static const QRegularExpression inlineCode(QStringLiteral("`[^`]*`"));
    QList<ProseLine> lines;
    bool fenced = false;
    bool previousBlankOrCode = true;
    int number = 0;
    for (const QString &line : markdown.split(u'\n')) {
        ++number;
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith(QLatin1String("~~~"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        // An indented block after a blank line is code; an indented line that continues a
        // paragraph or a list item is not.
        const bool indented = line.startsWith(QLatin1String("    ")) || line.startsWith(u'\t');
        if (indented && previousBlankOrCode && !trimmed.isEmpty())
            continue;
        previousBlankOrCode = trimmed.isEmpty();
        lines.append({number, QString(line).remove(inlineCode)});
    }
    return lines;
}

// The anchors a Markdown page offers: its headings as the repository's web view names them
// (lower case, punctuation dropped, spaces as hyphens, "-1", "-2" for repeats) and explicit
// <a name="..."> or id="..." anchors.
QSet<QString> anchorsOf(const QString &markdown)
{
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+(.*?)\\s*#*\\s*$"));
    static const QRegularExpression linkText(QStringLiteral("!?\\[([^\\]]*)\\]\\([^)]*\\)"));
    static const QRegularExpression dropped(QStringLiteral("[^\\p{L}\\p{N}\\p{M} _-]"));
    static const QRegularExpression explicitAnchor(QStringLiteral("(?:name|id)=\"([^\"]+)\""));
    QSet<QString> anchors;
    QHash<QString, int> seen;
    bool fenced = false;
    for (const QString &line : markdown.split(u'\n')) {
        if (line.trimmed().startsWith(QLatin1String("```"))) {
            fenced = !fenced;
            continue;
        }
        if (fenced)
            continue;
        for (auto it = explicitAnchor.globalMatch(line); it.hasNext();)
            anchors.insert(it.next().captured(1));
        const auto match = heading.match(line);
        if (!match.hasMatch())
            continue;
        QString slug = match.captured(1);
        slug.replace(linkText, QStringLiteral("\\1"));
        slug = slug.toLower().remove(dropped).replace(u' ', u'-');
        const int repeat = seen.value(slug, 0);
        seen[slug] = repeat + 1;
        anchors.insert(repeat == 0 ? slug : QStringLiteral("%1-%2").arg(slug).arg(repeat));
    }
    return anchors;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Every broken relative link or picture of the page, as "page:line: target (reason)".
QStringList brokenLinks(const QString &pagePath, const QString &root)
{
    static const QRegularExpression inlineLink(
        QStringLiteral("\\]\\(\\s*<?([^)\\s>]+)>?(?:\\s+\"[^\"]*\")?\\s*\\)"));
    static const QRegularExpression referenceLink(
        QStringLiteral("^\\s{0,3}\\[[^\\]]+\\]:\\s*<?(\\S+?)>?(?:\\s|$)"));
    static const QRegularExpression htmlLink(QStringLiteral("(?:src|href)\\s*=\\s*\"([^\"]+)\""));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));

    const QString page = readText(pagePath);
    const QDir pageDir = QFileInfo(pagePath).absoluteDir();
    const QString shown = QDir(root).relativeFilePath(pagePath);
    QStringList broken;
    for (const ProseLine &line : proseLines(page)) {
        QStringList targets;
        for (const QRegularExpression *pattern : {&inlineLink, &referenceLink, &htmlLink})
            for (auto it = pattern->globalMatch(line.text); it.hasNext();)
                targets << it.next().captured(1);
        for (const QString &target : targets) {
            if (scheme.match(target).hasMatch() || target.startsWith(QLatin1String("//")))
                continue; // a web address or mail: not checked here
            const qsizetype hash = target.indexOf(u'#');
            const QString file
                = QUrl::fromPercentEncoding(target.left(hash < 0 ? target.size() : hash).toUtf8());
            const QString anchor
                = hash < 0 ? QString() : QUrl::fromPercentEncoding(target.mid(hash + 1).toUtf8());
            const QString path = file.isEmpty() ? pagePath : pageDir.absoluteFilePath(file);
            const auto report = [&](const QString &reason) {
                broken << QStringLiteral("%1:%2: %3 (%4)").arg(shown).arg(line.number).arg(target, reason);
            };
            if (!QFileInfo::exists(path)) {
                report(QStringLiteral("no such file"));
                continue;
            }
            if (!QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                     .startsWith(QDir::cleanPath(root) + u'/')) {
                report(QStringLiteral("outside the repository"));
                continue;
            }
            if (!anchor.isEmpty() && path.endsWith(QLatin1String(".md"))
                && !anchorsOf(readText(path)).contains(anchor))
                report(QStringLiteral("no such heading"));
        }
    }
    return broken;
}

// The pages that are checked: README.md and every Markdown page under docs/.
QStringList documentationPages(const QString &root)
{
    QStringList pages = {QDir(root).filePath(QStringLiteral("README.md"))};
    QDirIterator it(QDir(root).filePath(QStringLiteral("docs")), {QStringLiteral("*.md")}, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        pages << it.next();
    pages.sort();
    return pages;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

TEST(DocLinks, CheckerFindsMissingFilesPicturesAndHeadingsOnly)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir root(tmp.filePath(QStringLiteral("repo")));
    writeFile(tmp.filePath(QStringLiteral("outside.md")), "# Outside\n");
    writeFile(root.filePath(QStringLiteral("docs/screens/main.png")), "png");
    writeFile(root.filePath(QStringLiteral("docs/guia.md")),
        "# Guia rápido\n\n## O que há de novo?\n\n## Ficha\n\n## Ficha\n\n<a name=\"rede\"></a>\n");
    writeFile(root.filePath(QStringLiteral("README.md")),
        "# DuvCid\n"
        "[guia](docs/guia.md) and [a heading](docs/guia.md#o-que-há-de-novo) and "
        "[repeat](docs/guia.md#ficha-1)\n"
        "[explicit](docs/guia.md#rede) [here](#duvcid) [web](https://example.com/x.md) [mail](mailto:a@b.c)\n"
        "[![Main](docs/screens/main.png)](docs/screens/main.png)\n"
        "![Gone](docs/screens/gone.png)\n"
        "[missing page](docs/nothing.md) and [missing heading](docs/guia.md#nada)\n"
        "<img src=\"docs/screens/other.png\"> [outside](../outside.md)\n"
        "`[in code](docs/code.md)`\n"
        "\n"
        "    [indented code](docs/indented.md)\n"
        "```\n"
        "[fenced](docs/fenced.md)\n"
        "```\n"
        "[ref]: docs/ref.md\n"
        "- a list item that goes on\n"
        "    with [a continued line](docs/continued.md)\n");

    QStringList broken = brokenLinks(root.filePath(QStringLiteral("README.md")), root.path());
    QStringList expected = {
        QStringLiteral("README.md:5: docs/screens/gone.png (no such file)"),
        QStringLiteral("README.md:6: docs/nothing.md (no such file)"),
        QStringLiteral("README.md:6: docs/guia.md#nada (no such heading)"),
        QStringLiteral("README.md:7: docs/screens/other.png (no such file)"),
        QStringLiteral("README.md:7: ../outside.md (outside the repository)"),
        QStringLiteral("README.md:14: docs/ref.md (no such file)"),
        QStringLiteral("README.md:16: docs/continued.md (no such file)"),
    };
    broken.sort();
    expected.sort();
    EXPECT_EQ(broken.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST(DocLinks, ReadmeAndDocsPointAtFilesAndHeadingsThatExist)
{
    const QStringList pages = documentationPages(SourceDir);
    ASSERT_GE(pages.size(), 2) << SourceDir.toStdString();
    QStringList broken;
    for (const QString &page : pages)
        broken << brokenLinks(page, SourceDir);
    EXPECT_TRUE(broken.isEmpty()) << broken.join(u'\n').toStdString();
}

} // namespace
