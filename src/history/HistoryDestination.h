#pragma once

#include "calllog/CallDestination.h"

class HistoryIndex;

// Keeps the call history index up to date: each call is added on the day it was logged.
class HistoryDestination final : public CallDestination
{
public:
    explicit HistoryDestination(HistoryIndex &index)
        : m_index(index)
    {
    }
    QString name() const override { return QStringLiteral("Histórico"); }
    bool deliver(const CallEvent &call) override;

private:
    HistoryIndex &m_index;
};
