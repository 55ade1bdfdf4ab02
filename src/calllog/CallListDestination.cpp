/*
 * Puts each call at the top of the call list; delivery always succeeds.
 */
#include "calllog/CallListDestination.h"

#include "calllog/CallListModel.h"

bool CallListDestination::deliver(const CallEvent &call)
{
    m_list.Report(call.record, call.uncertainName, call.late, call.station);
    return true;
}
