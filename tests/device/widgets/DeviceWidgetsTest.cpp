/*
 * Tests three device widgets: the line panel's forty line and recording images, the link activity
 * images driven by a timer tick, and the desktop URL opener's fallback to an external xdg-open.
 * The panel test checks that the named children start hidden, that setLineShown toggles one line
 * and ignores 41, and that ClearLineIcons hides every line. The opener test puts a fake xdg-open
 * first on PATH and waits for the file it writes.
 */
#include "device/widgets/DesktopUrlOpener.h"
#include "device/widgets/LinePanel.h"
#include "device/widgets/LinkActivityImages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

TEST(LinePanel, FortyNamedImagesStartHiddenAndFollowTheLineStates)
{
    LinePanel panel;
    panel.show();
    for (int line = 1; line <= LinePanel::LineCount; ++line) {
        const QString lt = QStringLiteral("lt%1").arg(line, 2, 10, QLatin1Char('0'));
        ASSERT_NE(panel.findChild<QWidget *>(lt), nullptr) << lt.toStdString();
        ASSERT_NE(panel.findChild<QWidget *>(QStringLiteral("irec%1").arg(line)), nullptr);
        EXPECT_TRUE(panel.lineImage(line)->isHidden());
        EXPECT_TRUE(panel.recImage(line)->isHidden());
    }
    panel.setLineShown(11, true);
    panel.setLineShown(40, true);
    panel.setLineShown(41, true); // out of range: ignored
    EXPECT_FALSE(panel.findChild<QWidget *>(QStringLiteral("lt11"))->isHidden());
    EXPECT_FALSE(panel.lineImage(40)->isHidden());
    EXPECT_TRUE(panel.lineImage(12)->isHidden());
    panel.setLineShown(11, false);
    EXPECT_TRUE(panel.lineImage(11)->isHidden());

    panel.setLineShown(5, true);
    panel.ClearLineIcons();
    EXPECT_TRUE(panel.lineImage(5)->isHidden());
    EXPECT_TRUE(panel.lineImage(40)->isHidden());
}

TEST(LinkActivityImages, SendShowsTxForOneTickThenIdle)
{
    LinkActivityImages images;
    const auto shown = [&] {
        QString out;
        for (QLabel *l : {images.modemtx(), images.modemrx(), images.modemoff()})
            if (!l->isHidden())
                out += l->objectName();
        return out;
    };
    EXPECT_EQ(shown(), QStringLiteral("modemoff"));
    int LinkActivity = 1;
    // Code 1 shows tx and is reset to 0, so the next tick shows off; 2 shows rx; the unknown code
    // 7 shows off and stays 7.
    images.Timer5_Timer(LinkActivity);
    EXPECT_EQ(shown(), QStringLiteral("modemtx"));
    EXPECT_EQ(LinkActivity, 0);
    images.Timer5_Timer(LinkActivity);
    EXPECT_EQ(shown(), QStringLiteral("modemoff"));
    LinkActivity = 2;
    images.Timer5_Timer(LinkActivity);
    EXPECT_EQ(shown(), QStringLiteral("modemrx"));
    LinkActivity = 7;
    images.Timer5_Timer(LinkActivity);
    EXPECT_EQ(shown(), QStringLiteral("modemoff"));
    EXPECT_EQ(LinkActivity, 7);
}

TEST(DesktopUrlOpener, FallsBackToXdgOpenWithTheAddressAsItsOnlyArgument)
{
    // Offscreen has no desktop handler, so the fallback runs: a fake xdg-open records its arguments.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args"));
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Arguments go one per line into a .tmp file that is then renamed, so the polling loop never
    // reads a half-written file.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + out.toLocal8Bit()
        + ".tmp\"\nmv \"" + out.toLocal8Bit() + ".tmp\" \"" + out.toLocal8Bit() + "\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + oldPath);

    DesktopUrlOpener opener;
    // Shell metacharacters in the query show that the address reaches xdg-open as one untouched
    // argument.
    const QUrl url(QStringLiteral("http://crm.local/q?n=%20%26%3B$(id)"));
    EXPECT_TRUE(opener.open(url));
    QDeadlineTimer deadline(5000);
    // The opener may return before xdg-open runs, so poll up to five seconds.
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::msleep(20);
    qputenv("PATH", oldPath);

    QFile args(out);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(args.readAll(), url.toEncoded() + '\n');
    EXPECT_FALSE(opener.open(QUrl()));
}
