#pragma once

#include "calllog/CallDestination.h"

class DailyLog;

// The daily log and temp.txt. A failure is also announced by DailyLog itself, once per run
// of failures.
class DailyLogDestination final : public CallDestination
{
public:
    explicit DailyLogDestination(DailyLog &log)
        : m_log(log)
    {
    }
    static inline const QString Name = QStringLiteral("registro diário");
    QString name() const override { return Name; }
    bool deliver(const CallEvent &call) override;
    QString errorString() const override;

private:
    DailyLog &m_log;
};
