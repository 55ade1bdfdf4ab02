#pragma once

#include "calllog/CallDestination.h"

class CallListModel;

// The call list: the call becomes the row at the top.
class CallListDestination final : public CallDestination
{
public:
    explicit CallListDestination(CallListModel &list)
        : m_list(list)
    {
    }
    QString name() const override { return QStringLiteral("lista de chamadas"); }
    bool deliver(const CallEvent &call) override;

private:
    CallListModel &m_list;
};
