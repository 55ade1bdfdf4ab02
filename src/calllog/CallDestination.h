#pragma once

#include "calllog/CallEvent.h"

#include <QString>

// One thing a call is handed to: the call list, the daily log, the web page, a notification...
// deliver() does its one job and returns at once; a destination that waits for something slow
// (a server, a child process) does so in the background, never in deliver().
class CallDestination
{
public:
    virtual ~CallDestination() = default;
    // Short Portuguese name, for the message that says a destination failed.
    virtual QString name() const = 0;
    // False when the call could not be handed on; errorString() then says why.
    virtual bool deliver(const CallEvent &call) = 0;
    virtual QString errorString() const { return {}; }
};
