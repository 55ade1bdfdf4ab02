/*
 * Tests the about window, Cidinfo. The first test opens it through INFO_Click over an empty
 * temporary app folder. It checks that one label shows the version that project() sets in the top
 * CMakeLists.txt, that no label holds a web or mail address, and that the data folder is named. It
 * also checks that repeated clicks reuse a single window until that window is closed and deleted.
 * The second test builds the window from the distributor info that HelpFiles::distributorInfo
 * reads from a distributor ini, checks how each distributor text is shown, and can save a
 * screenshot.
 */
#include "help/widgets/Cidinfo.h"

#include "support/TempAppDir.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The texts of the window's visible labels.
QStringList visibleTexts(const QWidget &w)
{
    QStringList out;
    // findChildren searches the whole tree; isHidden tests only an explicit hide, so labels count
    // even when the window itself was never shown, as in the second test.
    for (const QLabel *l : w.findChildren<QLabel *>())
        if (!l->isHidden() && !l->text().isEmpty())
            out.append(l->text());
    return out;
}

// The version project() gives in the top CMakeLists.txt.
QString projectVersion()
{
    // DUVCID_FIXTURES_DIR is a string literal pasted before the relative path; an unreadable file
    // gives an empty version, which the ASSERT below turns into a failure.
    QFile cmake(QStringLiteral(DUVCID_FIXTURES_DIR "/../../CMakeLists.txt"));
    if (!cmake.open(QIODevice::ReadOnly))
        return {};
    // Static, so the pattern is compiled once; with no match, captured(1) is empty.
    static const QRegularExpression project(QStringLiteral("project\\(DuvCid VERSION ([0-9.]+)"));
    return project.match(QString::fromUtf8(cmake.readAll())).captured(1);
}

TEST(Cidinfo, VersionFromTheBuildAndNoAddressWithoutTheDistributorsFile)
{
    TempAppDir dir;
    Cidinfo *about = INFO_Click(dir.path());
    ASSERT_NE(about, nullptr);
    const QStringList texts = visibleTexts(*about);
    const QString version = projectVersion();
    ASSERT_FALSE(version.isEmpty());
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Versão ") + version)) << texts.join('|').toStdString();
    for (const QString &t : texts) {
        // "http" and '@' stand for any link or mail address, which must be absent when no
        // distributor file exists.
        EXPECT_FALSE(t.contains(QStringLiteral("http"))) << t.toStdString();
        EXPECT_FALSE(t.contains(u'@')) << t.toStdString();
    }
    // Joining with newlines lets the folder path match inside whichever label holds it.
    EXPECT_TRUE(texts.join('\n').contains(dir.path())) << "the data folder is named";

    // One window: a second click brings the same one forward.
    EXPECT_EQ(INFO_Click(dir.path()), about);
    int open = 0;
    // Counts visible top-level Cidinfo windows; exactly one must remain after the second click.
    for (QWidget *w : QApplication::topLevelWidgets())
        open += qobject_cast<Cidinfo *>(w) && w->isVisible() ? 1 : 0;
    EXPECT_EQ(open, 1);
    about->close();
    QApplication::processEvents();
    // Runs pending deferred deletions, so a window deleted on close is gone before the next click
    // looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(INFO_Click(dir.path()), nullptr) << "after closing it opens again";
    // Closes every Cidinfo left open, so later tests start without one.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Cidinfo *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Cidinfo, ShowsTheDistributorsTextsWithTheirAddressAsALink)
{
    TempAppDir dir;
    // The string is split after \xA1 because a hex escape would otherwise swallow the following
    // hex letters of the next word.
    dir.write(QStringLiteral("distribuidor.ini"),
        "[Distribuidor]\nNome=Loja Exemplo\nSite=https://loja.example/suporte\nEmail=ajuda@loja.example\n"
        "Texto=<b>Plant\xC3\xA3o</b> aos s\xC3\xA1"
        "bados\n");
    Cidinfo about(dir.path(), QStringLiteral("/tmp/DuvCid.conf"), HelpFiles::distributorInfo(dir.path()));
    const QStringList texts = visibleTexts(about);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Distribuído por Loja Exemplo")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("ajuda@loja.example")));
    // The distributor's text is shown as written, not as markup.
    const auto *text = about.findChild<QLabel *>(QStringLiteral("lblDistributor"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QString::fromUtf8("<b>Plantão</b> aos sábados"));
    // PlainText keeps the <b> tags as literal text instead of rendering them.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    const auto *web = about.findChild<QLabel *>(QStringLiteral("AboutText1Web"));
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->openExternalLinks());
    EXPECT_EQ(web->text(),
        QStringLiteral("<a href=\"https://loja.example/suporte\">https://loja.example/suporte</a>"));

    // With DUVCID_KEEP_SCREENS naming a folder, a window with a distributor's texts is saved there
    // for the documentation.
    if (const QString keep = qEnvironmentVariable("DUVCID_KEEP_SCREENS"); !keep.isEmpty()) {
        // Fixed example paths are used so the saved image shows no temporary folder.
        Cidinfo shown(QStringLiteral("/home/loja/.local/share/DuvCid/DuvCid"),
            QStringLiteral("/home/loja/.config/DuvCid/DuvCid.conf"),
            {QStringLiteral("Loja Exemplo"), QStringLiteral("https://loja.example/suporte"),
                QStringLiteral("ajuda@loja.example"),
                QString::fromUtf8("Plantão aos sábados, das 8h às 12h.")});
        // grab renders the widget without showing it on screen.
        EXPECT_TRUE(shown.grab().save(keep + QStringLiteral("/sobre.png")));
    }
}

} // namespace
