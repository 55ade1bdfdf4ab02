/*
 * Passes a call and its moment to DailyLog, which puts it in that day's log.
 */
#include "calllog/DailyLogDestination.h"

#include "calllog/DailyLog.h"

bool DailyLogDestination::deliver(const CallEvent &call)
{
    return m_log.append(call.record, call.when);
}

QString DailyLogDestination::errorString() const
{
    return m_log.errorString();
}
