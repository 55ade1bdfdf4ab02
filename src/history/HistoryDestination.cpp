/*
 * Adds each call to the index, dated today when its log time is invalid.
 */
#include "history/HistoryDestination.h"

#include "history/HistoryIndex.h"

bool HistoryDestination::deliver(const CallEvent &call)
{
    m_index.add(call.record, call.when.isValid() ? call.when.date() : QDate::currentDate());
    return true;
}
