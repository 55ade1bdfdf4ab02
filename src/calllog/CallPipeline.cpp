/*
 * Delivers a call to each destination in the order they were added. A false return or any
 * exception becomes destinationFailed, with the destination's name and reason, and the loop goes
 * on. delivered follows once every destination has had its turn.
 */
#include "calllog/CallPipeline.h"

#include <exception>

CallPipeline::CallPipeline(QObject *parent)
    : QObject(parent)
{
}

CallPipeline::~CallPipeline() = default;

void CallPipeline::add(std::unique_ptr<CallDestination> destination)
{
    // A null destination is dropped, so deliver never meets one.
    if (destination)
        m_destinations.push_back(std::move(destination));
}

void CallPipeline::deliver(const CallEvent &call)
{
    for (const auto &destination : m_destinations) {
        QString reason;
        try {
            // On success, continue skips the failure signal; a false return takes the
            // destination's own errorString as its reason.
            if (!destination->deliver(call))
                reason = destination->errorString();
            else
                continue;
        } catch (const std::exception &e) {
            reason = QString::fromLocal8Bit(e.what());
        } catch (...) {
            reason = QStringLiteral("erro desconhecido");
        }
        emit destinationFailed(destination->name(), reason);
    }
    emit delivered(call);
}
