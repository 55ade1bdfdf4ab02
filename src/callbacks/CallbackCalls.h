#pragma once

#include "callbacks/CallbackItem.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct CallEvent;

// The calls this copy showed live with what the office knows them by (the station and the
// event id), so that a row of the call list can be marked for a callback. A row read from a
// call-log file never was a live call here: it is named by its station, day, time and number,
// the same each time, so marking it twice is still one item.
class CallbackCalls
{
public:
    static constexpr int MaxCalls = 5000;

    // station: the one this copy is or listens to, for calls that do not name theirs.
    explicit CallbackCalls(QString station = {})
        : m_station(std::move(station))
    {
    }
    const QString &station() const { return m_station; }

    // A live call and its event id (empty: the call is not remembered).
    void remember(const CallEvent &call, const QString &eventId);
    int size() const { return int(m_calls.size()); }

    struct Row {
        QString number; // as the device sent it
        QString name; // "-" or empty: none
        QString date; // "05-Dez"
        QString time; // "14:07"
        QString station; // the row's station mark, empty for this copy's
    };
    // The call of a row; nothing for a row without a number, or one whose date cannot be read.
    // today: the year of a row's day is the last one that is not after it.
    std::optional<CallbackItem::Call> callOfRow(const Row &row, QDate today) const;
    // The number's latest live call, for the caller card.
    std::optional<CallbackItem::Call> lastCallOf(const QString &number) const;

    // "05-Dez" "14:07": that day and time of the last year not after today's; null otherwise.
    static QDateTime rowMoment(const QString &date, const QString &time, QDate today);

private:
    static QString key(
        const QString &station, const QString &number, const QString &date, const QString &time);

    QString m_station;
    QList<CallbackItem::Call> m_calls; // oldest first
    QHash<QString, CallbackItem::Call> m_byRow;
};
