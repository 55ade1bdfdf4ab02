#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

// Every message box, input box and file or print dialog goes through this interface. The
// real one shows Qt dialogs with the program title as caption; tests answer from a queue
// and check the exact texts.
class Prompter
{
public:
    enum class Icon { None, Exclamation, Information };

    virtual ~Prompter() = default;

    // Modal box with the OK button only.
    virtual void message(const QString &text, Icon icon) = 0;
    // Box with the OK button that does not block the caller: used for messages raised by
    // device traffic, so that calls arriving meanwhile are still read.
    virtual void notify(const QString &text, Icon icon) = 0;
    // OK and Cancel; true for OK.
    virtual bool askOkCancel(const QString &text, Icon icon = Icon::None) = 0;
    // Yes and No; true for Yes.
    virtual bool askYesNo(const QString &text, Icon icon = Icon::None) = 0;
    // A question with buttons of its own, captions in order; the index of the one chosen.
    // defaultButton is what Enter presses; escapeButton is the answer when the box is closed
    // with Esc or its close button. A prompter that shows no such box answers as if closed.
    virtual int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
        Icon icon = Icon::None)
    {
        Q_UNUSED(text);
        Q_UNUSED(buttons);
        Q_UNUSED(defaultButton);
        Q_UNUSED(icon);
        return escapeButton;
    }
    // Input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString &prompt, const QString &initial = {}) = 0;
    // File dialogs; an empty string when cancelled. filter is a Qt name filter
    // ("Arquivos (*.idc) (*.idc)").
    virtual QString openFile(const QString &title, const QString &dir, const QString &filter) = 0;
    virtual QString saveFile(const QString &title, const QString &dir, const QString &filter) = 0;
    // Folder dialog; an empty string when cancelled (or where no dialog can be shown).
    virtual QString chooseFolder(const QString &title, const QString &dir)
    {
        (void)title;
        (void)dir;
        return {};
    }
    // Print dialog on the given printer; false when cancelled.
    virtual bool choosePrinter(QPrinter &printer) = 0;
    virtual void beep() { }

    // Shorthands for the two kinds used everywhere.
    void warn(const QString &text) { message(text, Icon::Exclamation); }
    void info(const QString &text) { message(text, Icon::None); }
};
