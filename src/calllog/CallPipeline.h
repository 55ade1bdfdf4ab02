#pragma once

#include "calllog/CallDestination.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Hands each call to an ordered list of destinations. One that fails (or throws) is reported
// and the next ones still get the call.
class CallPipeline final : public QObject
{
    Q_OBJECT

public:
    explicit CallPipeline(QObject *parent = nullptr);
    ~CallPipeline() override;

    void add(std::unique_ptr<CallDestination> destination);
    void deliver(const CallEvent &call);
    std::size_t size() const { return m_destinations.size(); }

signals:
    // After every destination had the call.
    void delivered(const CallEvent &call);
    // A destination failed: its name and its reason.
    void destinationFailed(const QString &destination, const QString &reason);

private:
    std::vector<std::unique_ptr<CallDestination>> m_destinations;
};
