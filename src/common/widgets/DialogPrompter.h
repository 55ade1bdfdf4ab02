#pragma once

#include "common/Prompter.h"

#include <QList>
#include <QPointer>

class QMessageBox;
class QWidget;

// The real Prompter: Qt message boxes, input box and file and print dialogs, each with the
// program title as caption, over the window that raised it (the active one); the parent
// widget (the main window) when none is active. notify() is for device traffic, which the
// main window raises: its box shows there, with open() so that the caller (the serial
// receive path) returns at once and later calls are still read; a text whose box is still on
// screen is not shown a second time (line noise can repeat a device answer many times).
class DialogPrompter final : public Prompter
{
public:
    explicit DialogPrompter(QWidget *parent = nullptr);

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

    // The window a box raised now belongs to.
    QWidget *raisingWindow() const;

private:
    QPointer<QWidget> m_parent;
    QList<QPointer<QMessageBox>> m_notices;
};
