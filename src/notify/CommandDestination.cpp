#include "notify/CommandDestination.h"

#include "device/CallFrame.h"
#include "device/DeviceMessages.h"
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
    m_error.clear();
    const QStringList command = commandFor(m_settings.commandLine, call);
    if (command.isEmpty())
        return true;
    // Calls from the broker never passed the frame check; a number that could pass for an
    // option ("-v") or carry anything else a device never sends does not reach the program.
    if (!CallFrame::isDeviceNumber(call.record.number)) {
        m_error = DeviceMessages::NumberRefused;
        return false;
    }
    m_runner.setTimeLimitMs(m_settings.commandTimeoutSecs * 1000);
    m_runner.run(command.first(), command.mid(1));
    return true;
}
