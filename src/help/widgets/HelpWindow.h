#pragma once

#include <QWidget>

class QTextBrowser;

// The built-in user guide in a browser window with its own table of contents.
class HelpWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser = nullptr;
};

// "Ajuda" -> "Ajuda" (DV3HELP): opens the help file of the program directory with the system's
// default handler when there is one, otherwise shows the built-in guide (one window, reused).
// Returns the window shown, or nullptr when the file went to the default handler.
HelpWindow *DV3HELP_Click(const QString &appDir, QWidget *parent = nullptr);

// Opens a help file with the default handler. The window pane and context number of the
// original call have no meaning to the handlers here and are ignored.
bool ShowHLP(const QString &NewFile, const QString &WindowPane = {}, int ContextID = -1);
