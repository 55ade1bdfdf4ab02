/*
 * Checks that a pipeline hands each call to every added destination in the order they were added,
 * even when an earlier one returns false or throws. Each scripted destination writes "name:number"
 * into one shared journal before acting on its outcome, so the journal shows the order of
 * delivery. A false return is reported through destinationFailed with errorString, and a throw
 * with the exception's message.
 */
#include "calllog/CallPipeline.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

enum class Outcome { Delivers, Fails, Throws };

class ScriptedDestination final : public CallDestination
{
public:
    ScriptedDestination(QString name, Outcome outcome, QStringList &journal)
        : m_name(std::move(name))
        , m_outcome(outcome)
        , m_journal(journal)
    {
    }
    QString name() const override { return m_name; }
    bool deliver(const CallEvent &call) override
    {
        // Written before the outcome is acted on, so a throwing destination still leaves its
        // entry.
        m_journal.append(m_name + QLatin1Char(':') + call.record.number);
        if (m_outcome == Outcome::Throws)
            throw std::runtime_error("disco cheio");
        return m_outcome == Outcome::Delivers;
    }
    QString errorString() const override { return QStringLiteral("sem resposta"); }

private:
    QString m_name;
    Outcome m_outcome;
    // The test declares the journal before the pipeline, so it outlives every destination that
    // writes to it.
    QStringList &m_journal;
};

CallEvent callFrom(const QString &number)
{
    CallEvent call;
    call.record = {"R", "1", "", "", number, "13-Dez", "09:40", "--:--:--", "-"};
    return call;
}

} // namespace

TEST(CallPipeline, EveryDestinationGetsEachCallInOrderWhateverTheOthersDo)
{
    QStringList journal;
    CallPipeline pipeline;
    pipeline.add(std::make_unique<ScriptedDestination>("lista", Outcome::Delivers, journal));
    pipeline.add(std::make_unique<ScriptedDestination>("log", Outcome::Fails, journal));
    pipeline.add(std::make_unique<ScriptedDestination>("comando", Outcome::Throws, journal));
    pipeline.add(std::make_unique<ScriptedDestination>("pagina", Outcome::Delivers, journal));
    QStringList failures;
    int delivered = 0;
    QObject::connect(
        &pipeline, &CallPipeline::destinationFailed, [&](const QString &name, const QString &reason) {
            failures.append(name + QLatin1Char('=') + reason);
        });
    QObject::connect(&pipeline, &CallPipeline::delivered, [&](const CallEvent &) { ++delivered; });

    pipeline.deliver(callFrom("111"));
    pipeline.deliver(callFrom("222"));

    EXPECT_EQ(journal,
        QStringList({"lista:111", "log:111", "comando:111", "pagina:111", "lista:222", "log:222",
            "comando:222", "pagina:222"}));
    // Two calls times two failing destinations give four entries, in delivery order.
    EXPECT_EQ(failures,
        QStringList({"log=sem resposta", "comando=disco cheio", "log=sem resposta", "comando=disco cheio"}));
    // One per call, although two of the four destinations failed each time.
    EXPECT_EQ(delivered, 2);
}
