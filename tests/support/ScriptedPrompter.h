#pragma once

#include "common/Prompter.h"

#include <QQueue>
#include <QStringList>

#include <functional>

// Prompter for tests: records every message with its kind and answers questions and dialogs
// from queues (OK / the empty string when a queue is empty).
class ScriptedPrompter final : public Prompter
{
public:
    struct Shown {
        QString kind; // "message", "notify", "okcancel", "yesno", "choice", "input", "open", "save",
                      // "folder", "printer"
        QString text;
        Icon icon = Icon::None;
        QStringList buttons; // a choice's captions
        int defaultButton = -1; // and the one Enter presses
        int escapeButton = -1;
        QString folder; // where a file dialog opens
        QString filter; // and its filters
    };

    QList<Shown> shown;
    QQueue<bool> answers; // askOkCancel / askYesNo / choosePrinter
    QQueue<int> choices; // choose: the button index (the default button when empty)
    QQueue<std::optional<QString>> inputs;
    QQueue<QString> files; // openFile / saveFile / chooseFolder
    int beeps = 0;
    // Called by choosePrinter with the printer, so a test can point it at a PDF file.
    std::function<void(QPrinter &)> onPrinter;

    void message(const QString &text, Icon icon) override { shown.append({"message", text, icon}); }
    void notify(const QString &text, Icon icon) override { shown.append({"notify", text, icon}); }
    bool askOkCancel(const QString &text, Icon icon) override
    {
        shown.append({"okcancel", text, icon});
        return answers.isEmpty() ? true : answers.dequeue();
    }
    bool askYesNo(const QString &text, Icon icon) override
    {
        shown.append({"yesno", text, icon});
        return answers.isEmpty() ? true : answers.dequeue();
    }
    int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
        Icon icon) override
    {
        shown.append({"choice", text, icon, buttons, defaultButton, escapeButton});
        return choices.isEmpty() ? defaultButton : choices.dequeue();
    }
    std::optional<QString> input(const QString &prompt, const QString &) override
    {
        shown.append({"input", prompt, Icon::None});
        return inputs.isEmpty() ? std::optional<QString>(QString()) : inputs.dequeue();
    }
    QString openFile(const QString &title, const QString &folder, const QString &filter) override
    {
        shown.append({"open", title, Icon::None, {}, -1, -1, folder, filter});
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveFile(const QString &title, const QString &folder, const QString &filter) override
    {
        shown.append({"save", title, Icon::None, {}, -1, -1, folder, filter});
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString chooseFolder(const QString &title, const QString &) override
    {
        shown.append({"folder", title, Icon::None});
        return files.isEmpty() ? QString() : files.dequeue();
    }
    bool choosePrinter(QPrinter &printer) override
    {
        shown.append({"printer", QString(), Icon::None});
        const bool ok = answers.isEmpty() ? true : answers.dequeue();
        if (ok && onPrinter)
            onPrinter(printer);
        return ok;
    }
    void beep() override { ++beeps; }

    // Texts of every box shown, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            if (!s.text.isEmpty())
                out.append(s.text);
        return out;
    }
};
