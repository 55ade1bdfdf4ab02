#include "notify/CommandDestination.h"

#include "notify/CallPlaceholders.h"
#include "notify/CommandRunner.h"
#include "notify/NotifySettings.h"

#include <QProcess>

QStringList CommandDestination::commandFor(const QString &commandLine, const CallEvent &call)
{
    QStringList words = QProcess::splitCommand(commandLine);
    if (words.isEmpty())
        return {};
    const CallPlaceholders values(call);
    for (qsizetype i = 1; i < words.size(); ++i)
        words[i] = values.expand(words[i]);
    return words;
}

bool CommandDestination::deliver(const CallEvent &call)
{
    const QStringList command = commandFor(m_settings.commandLine, call);
    if (command.isEmpty())
        return true;
    m_runner.setTimeLimitMs(m_settings.commandTimeoutSecs * 1000);
    m_runner.run(command.first(), command.mid(1));
    return true;
}
