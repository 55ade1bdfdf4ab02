/*
 * Every box, file dialog and question a service meets goes to the journal as one line, and the
 * caller gets the answer that changes nothing: false, the escape button, no text or an empty path.
 * Messages and notifications are logged alike, and the icon is dropped everywhere.
 */
#include "ServicePrompter.h"

#include "ServiceLog.h"
#include "StationMessages.h"

namespace M = StationMessages;

void ServicePrompter::message(const QString &text, Icon)
{
    ServiceLog::line(M::Message.arg(text));
}

void ServicePrompter::notify(const QString &text, Icon)
{
    ServiceLog::line(M::Message.arg(text));
}

bool ServicePrompter::askOkCancel(const QString &text, Icon)
{
    ServiceLog::line(M::Question.arg(M::AnswerCancel, text));
    return false;
}

bool ServicePrompter::askYesNo(const QString &text, Icon)
{
    ServiceLog::line(M::Question.arg(M::AnswerNo, text));
    return false;
}

int ServicePrompter::choose(const QString &text, const QStringList &buttons, int, int escapeButton, Icon)
{
    // buttons.value() gives an empty label when escapeButton is not a valid index, so the line
    // still gets written and that index is returned unchanged.
    ServiceLog::line(M::Question.arg(buttons.value(escapeButton), text));
    return escapeButton;
}

std::optional<QString> ServicePrompter::input(const QString &prompt, const QString &)
{
    ServiceLog::line(M::Question.arg(M::AnswerCancel, prompt));
    return std::nullopt;
}

QString ServicePrompter::openFile(const QString &title, const QString &, const QString &)
{
    ServiceLog::line(M::Question.arg(M::AnswerCancel, title));
    return {};
}

QString ServicePrompter::saveFile(const QString &title, const QString &, const QString &)
{
    ServiceLog::line(M::Question.arg(M::AnswerCancel, title));
    return {};
}

// Nothing is logged here: the printer is simply not chosen.
bool ServicePrompter::choosePrinter(QPrinter &)
{
    return false;
}

bool ServiceUrlOpener::open(const QUrl &url)
{
    // The user name and password in the address are removed along with the query and fragment, so
    // no credential reaches the journal.
    ServiceLog::line(M::PageNotOpened.arg(
        url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toDisplayString()));
    return false;
}
