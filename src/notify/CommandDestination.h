#pragma once

#include "calllog/CallDestination.h"

#include <QStringList>

struct NotifySettings;
class CommandRunner;

// Hands each call to the command runner: the configured command line split into the program
// and its arguments, each placeholder replaced inside its own argument, so a value with spaces
// or quotes stays one argument. The program itself takes no placeholder: a caller's data never
// chooses what runs.
class CommandDestination final : public CallDestination
{
public:
    CommandDestination(const NotifySettings &settings, CommandRunner &runner)
        : m_settings(settings)
        , m_runner(runner)
    {
    }
    QString name() const override { return QStringLiteral("Comando"); }
    // A number with anything but digits and the device's symbols runs nothing and fails.
    bool deliver(const CallEvent &call) override;
    QString errorString() const override { return m_error; }

    // The program and its arguments for one call; empty when no command is set.
    static QStringList commandFor(const QString &commandLine, const CallEvent &call);

private:
    const NotifySettings &m_settings;
    CommandRunner &m_runner;
    QString m_error;
};
