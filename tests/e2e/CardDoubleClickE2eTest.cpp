// A double-click on a call in the real program, on a real X server with a window manager: the
// editor the first click opens must not take the second click; the caller card ends in front.
#include "E2eHarness.h"
#include "desktop/XDesktop.h"

#include "phonebook/PhoneBook.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QRect geometryOf(const XDesktop &desktop, const QString &windowId)
{
    QRect r;
    const QString shell = desktop.run(QStringLiteral("xdotool"),
        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    for (const QString &line : shell.split(u'\n')) {
        const QString key = line.section(u'=', 0, 0);
        const int value = line.section(u'=', 1).toInt();
        if (key == u"X")
            r.moveLeft(value);
        else if (key == u"Y")
            r.moveTop(value);
        else if (key == u"WIDTH")
            r.setWidth(value);
        else if (key == u"HEIGHT")
            r.setHeight(value);
    }
    return r;
}

QImage screenshot(const XDesktop &desktop, const QString &file)
{
    QFile::remove(file);
    desktop.run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return QImage(file);
}

// The window the window manager calls active; for a moment openbox may name none, and then the
// one with the keyboard focus, where typing would go.
QString frontWindowName(const XDesktop &desktop)
{
    const QString active = desktop.run(
        QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    if (!active.isEmpty())
        return active;
    return desktop.run(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")});
}

// The blue of a selection (row or text), active or not.
bool selectionBlue(QRgb c)
{
    return qBlue(c) > 150 && qBlue(c) - qRed(c) > 80;
}

} // namespace

TEST(CardDoubleClickE2e, ADoubleClickOnACallLeavesTheCardInFrontAndNoEditorFieldTouched)
{
    QStringList missing;
    for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    if (!missing.isEmpty()) {
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "missing: " << missing.join(u' ').toStdString();
        GTEST_SKIP() << "missing: " << missing.join(u' ').toStdString();
    }
    XDesktop desktop;
    ASSERT_TRUE(desktop.ready()) << desktop.why().toStdString();
    const QString display = desktop.display();

    E2eHarness h;
    {
        PhoneBook book(h.appDir());
        ASSERT_TRUE(book.open());
        PhoneRecord r;
        r[PhoneRecord::Nome] = QStringLiteral("Ana Souza");
        r[PhoneRecord::LFone1] = QStringLiteral("1133334444");
        r[PhoneRecord::Cidade] = QStringLiteral("Recife");
        ASSERT_TRUE(book.saveRecord(1, r));
        ASSERT_TRUE(book.GeraRef());
    }
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    QProcess &app = h.app();
    QProcessEnvironment env = h.appEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    app.setProgram(h.appFile(QStringLiteral("duvcid")));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start();
    ASSERT_TRUE(app.waitForStarted(5000));
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 20000));

    h.simCommand("call 1 1133334444 2");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).contains('\n'); }, 10000));

    const QString mainId = desktop
                               .run(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QStringLiteral("^DuvCid - Identificador")})
                               .section(u'\n', 0, 0);
    ASSERT_FALSE(mainId.isEmpty());
    const QRect mainWindow = geometryOf(desktop, mainId);
    ASSERT_FALSE(mainWindow.isEmpty());

    // The live call's row is selected: its blue band in the main window is where to click.
    const QString shot = h.root() + QStringLiteral("/screen.png");
    QRect row;
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] {
            const QImage screen = screenshot(desktop, shot);
            row = QRect();
            // Lines mostly blue across the window: the row, not the logo or the title bar.
            for (int y = mainWindow.top(); y <= mainWindow.bottom() && y < screen.height(); ++y) {
                int blue = 0;
                for (int x = mainWindow.left(); x <= mainWindow.right() && x < screen.width(); ++x)
                    blue += selectionBlue(screen.pixel(x, y)) ? 1 : 0;
                if (blue > mainWindow.width() / 2)
                    row |= QRect(mainWindow.left(), y, mainWindow.width(), 1);
            }
            return row.height() > 5 && row.height() < 60;
        },
        10000))
        << "no selected row in the main window " << row.width() << "x" << row.height();

    desktop.run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(row.center().x()), QString::number(row.center().y()),
            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});

    // The card in front, the editor open behind it (the click's own window).
    QString active;
    E2eHarness::waitFor(
        [&] {
            active = frontWindowName(desktop);
            return active.startsWith(QStringLiteral("Ficha de"));
        },
        5000);
    QThread::msleep(1500); // anything the editor would still do, done
    EXPECT_EQ(frontWindowName(desktop).toStdString(), "Ficha de Ana Souza");

    const QString editorId = desktop
                                 .run(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), QStringLiteral("^Agenda")})
                                 .section(u'\n', 0, 0);
    ASSERT_FALSE(editorId.isEmpty()) << "the single click's editor is open too";
    const QString cardId = desktop
                               .run(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QStringLiteral("^Ficha de")})
                               .section(u'\n', 0, 0);
    const QRect editor = geometryOf(desktop, editorId);
    // With its frame: an active title bar is blue too.
    const QRect card = cardId.isEmpty() ? QRect() : geometryOf(desktop, cardId).adjusted(-10, -60, 10, 10);

    // No text selected in the editor: none of its visible part shows the selection's blue.
    const QImage screen = screenshot(desktop, shot);
    ASSERT_FALSE(screen.isNull());
    int blue = 0;
    for (int y = editor.top(); y <= editor.bottom() && y < screen.height(); ++y)
        for (int x = editor.left(); x <= editor.right() && x < screen.width(); ++x)
            if (!card.contains(x, y) && selectionBlue(screen.pixel(x, y)))
                ++blue;
    EXPECT_EQ(blue, 0) << "selected text in the editor, " << editor.width() << "x" << editor.height();

    ::kill(app.processId(), SIGTERM);
    app.waitForFinished(5000);
}
