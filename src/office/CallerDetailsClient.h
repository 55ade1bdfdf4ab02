#pragma once

#include "callbacks/CallbackItem.h"
#include "office/OfficeTopics.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class MqttClient;

// A desk's questions to the station about one caller ("<prefix>/details/<desk>/request"), for
// the callbacks the station keeps of a number, those moved to its months' files too. The station
// answers one question every quarter second per desk and drops what comes sooner, so questions
// are spaced out and coalesced: one in flight at a time, and of those asked meanwhile only the
// newest goes next. An answer for any number but the one in flight is stale and dropped. A
// question left unanswered is asked once more when nothing newer waits (the station drops
// questions in a flood too). The last answers are kept, a few numbers' worth.
class CallerDetailsClient final : public QObject
{
    Q_OBJECT
public:
    // The station's limit per desk (250 ms), with room for the questions' uneven way there.
    static constexpr int IntervalMs = 300;
    // A question not answered by then is given up (the station was away or dropped it).
    static constexpr int AnswerWaitMs = 3000;
    static constexpr int MaxKept = 50;

    // installation: the one the desk follows, read at each question ("" while not known yet:
    // nothing is asked). Subscribes to this desk's answers; the client renews it on each
    // connection.
    CallerDetailsClient(MqttClient &client, OfficeTopics topics, QString deskId,
        std::function<QString()> installation, QObject *parent = nullptr);
    // Without a connection: answers come through takeAnswer and questions go to the sender.
    using Sender = std::function<bool(const QString &topic, const QByteArray &payload)>;
    CallerDetailsClient(OfficeTopics topics, QString deskId, std::function<QString()> installation,
        Sender sender, QObject *parent = nullptr);

    // Asks about number now, or as soon as the station takes another question.
    void ask(const QString &number);
    // The callbacks of the last answer about number, the last asked first; none before one came.
    QList<CallbackItem> callbacksOf(const QString &number) const;
    bool hasAnswer(const QString &number) const { return m_kept.contains(number); }
    // The number of the question under way, empty when none.
    QString inFlight() const { return m_inFlight; }
    // The station's answer on "<prefix>/details/<desk>/answer".
    void takeAnswer(const QByteArray &payload);
    // Answers that could not be read, or came from another installation.
    int droppedCount() const { return m_dropped; }
    // AnswerWaitMs unless a test sets another.
    void setAnswerWait(int ms) { m_giveUp.setInterval(ms); }

Q_SIGNALS:
    // An answer about number arrived: callbacksOf(number) holds what it said.
    void callbacksArrived(const QString &number);

private:
    void sendNext();
    void keep(const QString &number, const QList<CallbackItem> &callbacks);

    OfficeTopics m_topics;
    QString m_deskId;
    std::function<QString()> m_installation;
    Sender m_sender;
    QString m_inFlight;
    QString m_next; // asked while another was under way or too soon after it
    QString m_lastSent;
    bool m_retrying = false; // the question in flight is the second about its number
    QElapsedTimer m_sinceSent;
    QTimer m_wait; // until the station takes the next question
    QTimer m_giveUp;
    QHash<QString, QList<CallbackItem>> m_kept;
    QStringList m_keptOrder; // oldest answer first
    int m_dropped = 0;
};
