#pragma once

#include "callbacks/CallbackBook.h"
#include "office/OfficeTopics.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <array>
#include <deque>

class Clock;
class MqttClient;

// Texts of the station's service log about the callback list.
namespace CallbackKeeperMessages {
// %1 the kind, %2 the desk, %3 the reason sent to it, %4 how many of that kind so far.
inline const QString RefusalLog
    = QStringLiteral("Retornos: pedido recusado (%1) da mesa %2: %3 — %4 desse tipo até agora");
inline const QString Malformed = QStringLiteral("malformado");
inline const QString NoteTooLong = QStringLiteral("anotação longa");
inline const QString UnknownDesk = QStringLiteral("mesa desconhecida");
inline const QString UnknownItem = QStringLiteral("item desconhecido");
inline const QString Flood = QStringLiteral("excesso de pedidos");
inline const QString Conflict = QStringLiteral("conflito");
inline const QString NotSaved = QStringLiteral("não gravado");
// %1 the reason the list could not be read.
inline const QString LoadFailed = QStringLiteral("Retornos: a lista não pôde ser lida: %1");
} // namespace CallbackKeeperMessages

// The station's side of the callback list, on the station's broker connection: it takes every
// desk's request, applies it through the book in the order they came, publishes each changed
// item retained and answers the desk. It works only while the station publishes; requests that
// come while the station is still looking at the broker wait (a few, see MaxWaiting), and those
// that come while another station of the same name is the keeper are dropped unanswered.
//
// Requests are taken from the connection at once but applied from a queue, a few per turn of
// the event loop: a flood of them never keeps the device's calls waiting.
class CallbackKeeper final : public QObject
{
    Q_OBJECT
public:
    // Requests applied per turn of the event loop; each is a synced write at most.
    static constexpr int PerTurn = 8;
    // Requests held in the queue; past it they are refused as a flood, unanswered.
    static constexpr int MaxWaiting = 2000;
    static constexpr int ArchiveIntervalMs = 60 * 60 * 1000;
    // Each kind of refusal goes to the log once per this time at most.
    static constexpr qint64 LogIntervalSecs = 60;

    CallbackKeeper(const QString &appDir, MqttClient &client, OfficeTopics topics, const Clock &clock,
        int keepDays, QObject *parent = nullptr);

    // Reads callbacks.txt; false (errorString) when it cannot be read: every change is then
    // refused as not saved.
    bool load();
    // Subscribes to every desk's requests (renewed by the client at each connection).
    void subscribe();
    // The station publishes from now on (each connection): every item again, the archived ids
    // cleared, then the waiting requests applied.
    void startPublishing();
    // The station stopped publishing: it stands back (drop) or lost the connection.
    void stopPublishing(bool drop);
    bool publishing() const { return m_publishing; }

    // A request on "<prefix>/callbacks/<desk>/request".
    void takeRequest(const QString &desk, const QByteArray &payload);
    // A call came from this number: its open callbacks note the moment.
    void callArrived(const QString &number, const QDateTime &when);
    // Moves done items past their time to the months' files and clears their states.
    void archiveNow();

    // The client ids this program's desks, station and browser page take: "duvcid-mesa-" and
    // "duvcid-navegador-" with 10 hex digits, "duvcid-estacao-" with 1 to 8. Anything else is an
    // unknown desk.
    static bool knownDeskShape(const QString &clientId);

    const CallbackBook &book() const { return m_book; }
    // Refusals so far, by kind; the flood count includes requests the queue had no room for.
    int refused(CallbackBook::Refusal kind) const;
    int refusedTotal() const;
    int waiting() const { return int(m_queue.size()); }
    QString errorString() const { return m_book.errorString(); }
    // Every item of a number, kept in the list or in the months' files, newest first.
    QList<CallbackItem> itemsOfNumber(const QString &number, int max) const;

    static QString kindText(CallbackBook::Refusal kind);

Q_SIGNALS:
    // A refusal for the service log and the status bar, at most one per kind per minute.
    void refusalLogged(const QString &text);
    // The counts changed.
    void refusalsChanged(int total);

private:
    struct Waiting {
        QString desk;
        QByteArray payload;
    };
    void applyWaiting();
    void handle(const CallbackBook::Outcome &out);
    void publishItem(const CallbackItem &item);
    void clearItems(const QStringList &ids);
    void logRefusal(const CallbackBook::Outcome &out);

    MqttClient &m_client;
    OfficeTopics m_topics;
    const Clock &m_clock;
    CallbackBook m_book;
    std::deque<Waiting> m_queue;
    QTimer m_turn;
    QTimer m_archive;
    bool m_publishing = false;
    // Another station keeps the list: its requests are not this one's to hold.
    bool m_dropping = false;
    // Ids archived while not publishing, whose states the next start of publishing clears.
    QSet<QString> m_cleared;
    int m_overflow = 0;
    std::array<QDateTime, CallbackBook::RefusalKinds> m_lastLog {};
};
