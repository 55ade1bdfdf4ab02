/*
 * Shows help in two ways. A help file from the distributor goes to the system's default handler;
 * when there is none, or handing it over fails, one reused window shows the built-in guide. The
 * window deletes itself on close, which clears its static QPointer so the next request builds it
 * again.
 */
#include "help/widgets/HelpWindow.h"

#include "common/widgets/WindowPlacement.h"
#include "help/widgets/HelpFiles.h"
#include "help/widgets/UserGuide.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("DuvCid - Ajuda"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("guide"));
    m_browser->setOpenExternalLinks(true);
    // The whole guide comes from UserGuide::html as a single page; external links in it open
    // outside the window because of the line above.
    m_browser->setHtml(UserGuide::html());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &QWidget::close);
}

bool ShowHLP(const QString &NewFile, const QString &WindowPane, int ContextID)
{
    Q_UNUSED(WindowPane);
    Q_UNUSED(ContextID);
    // The file path becomes a file URL, so a path with spaces or other special characters reaches
    // the handler intact.
    const QUrl url = QUrl::fromLocalFile(NewFile);
    if (QDesktopServices::openUrl(url))
        return true;
    // No desktop integration (a bare X session): the default handler directly, one argument,
    // no shell.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
}

HelpWindow *DV3HELP_Click(const QString &appDir, QWidget *parent)
{
    const QString file = HelpFiles::distributorHelp(appDir);
    // When the file exists but cannot be handed over, control falls through to the built-in guide,
    // so the user always gets some help.
    if (!file.isEmpty() && ShowHLP(file))
        return nullptr;
    // Same pattern as the about window: one help window at a time, rebuilt after it is closed and
    // deleted.
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        WindowPlacement::attach(window, parent, QStringLiteral("Ajuda"));
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
