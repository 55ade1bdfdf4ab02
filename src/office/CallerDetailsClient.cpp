/*
 * Sends a desk's caller questions one at a time and matches the station's answers to them. ask
 * sets the waiting number, and sendNext sends it once no question is in flight and IntervalMs has
 * passed since the last send. takeAnswer clears the question in flight, keeps its callbacks and
 * then sends whatever waits. m_giveUp ends an unanswered question after AnswerWaitMs and may ask
 * it once more.
 */
#include "office/CallerDetailsClient.h"

#include "mqtt/MqttClient.h"
#include "office/CallerDetails.h"

CallerDetailsClient::CallerDetailsClient(MqttClient &client, OfficeTopics topics, QString deskId,
    std::function<QString()> installation, QObject *parent)
    : CallerDetailsClient(
        std::move(topics), std::move(deskId), std::move(installation),
        [&client](const QString &topic, const QByteArray &payload) {
            // Sends with QoS 1, not retained, and a non-negative return from publish counts as
            // sent. The lambda holds a reference to client, which must outlive this object.
            return client.publish(topic, payload, 1, false) >= 0;
        },
        parent)
{
    // Subscribing runs after delegation, so m_topics and m_deskId are already set; messages on
    // other topics of the shared client are ignored below.
    client.subscribe(m_topics.detailsAnswer(m_deskId), 1);
    connect(&client, &MqttClient::messageReceived, this,
        [this](const QString &topic, const QByteArray &payload, bool) {
            if (topic == m_topics.detailsAnswer(m_deskId))
                takeAnswer(payload);
        });
}

CallerDetailsClient::CallerDetailsClient(OfficeTopics topics, QString deskId,
    std::function<QString()> installation, Sender sender, QObject *parent)
    : QObject(parent)
    , m_topics(std::move(topics))
    , m_deskId(std::move(deskId))
    , m_installation(std::move(installation))
    , m_sender(std::move(sender))
{
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &CallerDetailsClient::sendNext);
    m_giveUp.setSingleShot(true);
    m_giveUp.setInterval(AnswerWaitMs);
    connect(&m_giveUp, &QTimer::timeout, this, [this] {
        // The lost question is retried only when nothing newer waits and it was not itself a
        // retry. Trace: "A" times out with nothing waiting, so m_retrying turns true and "A" is
        // sent again. If that times out too, m_retrying turns false and "A" is dropped. With "B"
        // waiting, "B" goes instead.
        const QString lost = std::exchange(m_inFlight, QString());
        m_retrying = m_next.isEmpty() && !m_retrying;
        if (m_retrying)
            m_next = lost;
        sendNext();
    });
}

void CallerDetailsClient::ask(const QString &number)
{
    // Whatever was waiting is older than this question.
    m_next = number == m_inFlight ? QString() : number;
    // A fresh number resets m_retrying, so a give-up on it can still lead to one retry.
    if (!m_next.isEmpty())
        m_retrying = false;
    sendNext();
}

void CallerDetailsClient::sendNext()
{
    if (m_next.isEmpty() || !m_inFlight.isEmpty())
        return;
    // This spaces the questions out: 120 ms after a send, m_wait starts for the remaining 180 ms.
    // A running wait is left as it is, and m_next meanwhile keeps only the newest number.
    if (m_sinceSent.isValid() && m_sinceSent.elapsed() < IntervalMs) {
        if (!m_wait.isActive())
            m_wait.start(int(IntervalMs - m_sinceSent.elapsed()));
        return;
    }
    // The number is taken off before sending. A number that the round-trip check refuses, or that
    // the sender fails to send, is dropped until it is asked again.
    const QString number = std::exchange(m_next, QString());
    const QByteArray payload
        = CallerDetailsRequest {m_installation ? m_installation() : QString(), number}.encode();
    // A number the station would drop (or no station heard from yet) is not worth a question.
    if (!CallerDetailsRequest::decode(payload) || !m_sender
        || !m_sender(m_topics.detailsRequest(m_deskId), payload))
        return;
    m_inFlight = number;
    // m_lastSent outlives m_inFlight so that a late answer after a give-up can still be kept.
    m_lastSent = number;
    m_sinceSent.start();
    m_giveUp.start();
}

void CallerDetailsClient::takeAnswer(const QByteArray &payload)
{
    const auto answer = CallerDetailsAnswer::decode(payload);
    const QString followed = m_installation ? m_installation() : QString();
    // The installation is compared only once one is known. A failed decode or a foreign
    // installation counts in m_dropped, while a stale answer below is ignored without counting.
    if (!answer || (!followed.isEmpty() && answer->installation != followed)) {
        ++m_dropped;
        return;
    }
    // A late answer to the last question given up on still tells the truth about its number.
    const bool current
        = answer->number == m_inFlight || (m_inFlight.isEmpty() && answer->number == m_lastSent);
    if (!current)
        return;
    if (answer->number == m_inFlight) {
        m_inFlight.clear();
        m_giveUp.stop();
        m_retrying = false;
    }
    // The answer is kept before the signal, so callbacksOf already holds it for connected slots.
    // Then a waiting question may go, still subject to the spacing.
    keep(answer->number, answer->callbacks);
    Q_EMIT callbacksArrived(answer->number);
    sendNext();
}

QList<CallbackItem> CallerDetailsClient::callbacksOf(const QString &number) const
{
    return m_kept.value(number);
}

void CallerDetailsClient::keep(const QString &number, const QList<CallbackItem> &callbacks)
{
    // Moving the number to the end on each answer orders the list by last answer. Past MaxKept
    // numbers, the one answered longest ago is evicted, so the 51st distinct number drops the
    // first.
    m_keptOrder.removeOne(number);
    m_keptOrder.append(number);
    m_kept.insert(number, callbacks);
    while (m_keptOrder.size() > MaxKept)
        m_kept.remove(m_keptOrder.takeFirst());
}
