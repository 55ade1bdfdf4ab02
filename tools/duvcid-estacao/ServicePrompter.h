#pragma once

#include "common/Prompter.h"
#include "common/UrlOpener.h"

// No one can answer a question put to a service: each box is logged with the answer taken, and
// that answer is the one that changes nothing (Cancel, No, the box closed, no file).
class ServicePrompter final : public Prompter
{
public:
    void message(const QString &text, Icon icon) override;
    void notify(const QString &text, Icon icon) override;
    bool askOkCancel(const QString &text, Icon icon = Icon::None) override;
    bool askYesNo(const QString &text, Icon icon = Icon::None) override;
    int choose(const QString &text, const QStringList &buttons, int defaultButton, int escapeButton,
        Icon icon = Icon::None) override;
    std::optional<QString> input(const QString &prompt, const QString &initial = {}) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    bool choosePrinter(QPrinter &printer) override;
};

// A service has no browser to hand a web page to: the address is logged without its query (which
// may carry a key) and counted as not opened.
class ServiceUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};
