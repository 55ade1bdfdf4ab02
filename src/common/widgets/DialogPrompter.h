#pragma once

#include "common/Prompter.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

#include <memory>

class QMessageBox;
class QObject;
class QWidget;
class QWindow;

// The real Prompter: Qt message boxes, input box and file and print dialogs, each with the
// program title as caption, over the window that raised it, and that window back in front
// once the box is answered. notify() is for device traffic, which the main window raises: its
// box shows there, with open() so that the caller (the serial receive path) returns at once
// and later calls are still read; a text whose box is still on screen is not shown a second
// time (line noise can repeat a device answer many times).
class DialogPrompter final : public Prompter
{
public:
    explicit DialogPrompter(QWidget *parent = nullptr);
    ~DialogPrompter() override;
    DialogPrompter(const DialogPrompter &) = delete;
    DialogPrompter &operator=(const DialogPrompter &) = delete;

    void setParentWidget(QWidget *parent) { m_parent = parent; }

    void message(const QString &text, Icon icon) override;
    void notify(const QString &text, Icon icon) override;
    bool askOkCancel(const QString &text, Icon icon) override;
    bool askYesNo(const QString &text, Icon icon) override;
    int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
        Icon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    bool choosePrinter(QPrinter &printer) override;
    void beep() override;

    // The window a box raised now belongs to: a modal window on screen; else the window a box
    // was just answered over, while the window manager brings it back; else the active window;
    // else the program's most recently active window still on screen; else the parent widget
    // (the main window). The active window alone is not enough: just after a box or file
    // dialog closes it is the hidden box, none, or the window the window manager chose to
    // focus meanwhile (often the main window).
    QWidget *raisingWindow() const;

private:
    // One box on screen: its window chosen, and that window brought back when it closes.
    class BoxScope;

    void windowActivated(QWindow *window);
    void bringBack(QWidget *owner);
    bool isNotice(const QWidget *window) const;
    QWidget *returningWindow() const;

    QPointer<QWidget> m_parent;
    QList<QPointer<QMessageBox>> m_notices;
    // The program's windows that were active, the most recent first.
    QList<QPointer<QWidget>> m_recent;
    // Boxes of this prompter on screen; while there are any, activations are theirs.
    int m_boxesShown = 0;
    // The window a box was answered over, until the window manager made it active again.
    QPointer<QWidget> m_returning;
    QElapsedTimer m_returningSince;
    std::unique_ptr<QObject> m_tracking;
};
