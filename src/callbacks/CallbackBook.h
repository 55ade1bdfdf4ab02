#pragma once

#include "callbacks/CallbackFile.h"
#include "callbacks/CallbackItem.h"
#include "callbacks/CallbackRequest.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class Clock;

// The office's callback list, kept by the station alone: it applies the desks' requests one at a
// time, in the order they come, so of two desks taking one item the first wins and the second
// is told who has it. Every change is on disk (CallbackFile) before it counts; the caller then
// publishes the item's new state, retained, and sends each refusal back to the desk that asked.
class CallbackBook
{
public:
    static constexpr int DefaultKeepDays = 90;
    // Limits on requests, counted before they are read: per desk, and all desks together.
    static constexpr int MaxPerDeskPerSecond = 5;
    static constexpr int MaxPerSecond = 50;
    // A second message of one desk with the same text to the same desk within this time is the
    // same message delivered twice.
    static constexpr qint64 RepeatMessageSecs = 60;

    enum class Refusal { Malformed, NoteTooLong, UnknownDesk, UnknownItem, Flood, Conflict, NotSaved };
    static constexpr int RefusalKinds = 7;

    struct Options {
        int keepDays = DefaultKeepDays; // closed items older than this go to the month's file
        int compactSlack = 256; // lines past one per item before the file is compacted
    };

    struct Outcome {
        bool ok = false;
        // The item's state changed: publish it. A repeat of a request already applied is ok and
        // unchanged (it still carries the item).
        bool changed = false;
        CallbackItem item;
        Refusal refusal = Refusal::Malformed;
        QString reason;
        QString desk; // who asked
        QString requestId;
        QString op;
        QString itemId; // the item a refused request named, if any
        // False for the rest of a flood: the desk was told once in this second.
        bool answer = true;

        // The refusal for the desk, on its answer topic:
        //   {"v":1,"ok":false,"request":"r1","op":"take","item":"1f2e3d4c-7","reason":"já está com Ana"}
        QByteArray answerPayload() const;
    };

    CallbackBook(QString appDir, const Clock &clock, Options options);
    CallbackBook(QString appDir, const Clock &clock);

    // Reads the list (a missing file is an empty list, made with a new book id), moves closed
    // items past their time to the months' files and compacts. False when it cannot be read or
    // made; the list is then empty and every change is refused as not saved. A move or a
    // compaction that fails leaves the list as read, in use, with errorString() set.
    bool load();
    // The ids the load moved to the months' files, whose retained states are to be cleared.
    QStringList movedAtLoad() const { return m_movedAtLoad; }

    // A request from the desk of the topic it came on (its client id).
    Outcome apply(const QString &fromDesk, const QByteArray &payload);
    // A received call: every open callback of that number (same digits) notes the moment.
    // Returns the items that changed.
    QList<CallbackItem> callArrived(const QString &number, const QDateTime &when);
    // Moves closed items older than the setting to the months' files. Returns their ids, whose
    // retained states are to be cleared.
    QStringList archiveOld();

    // Only these desks may send requests; an empty set lets any desk (the default).
    void setKnownDesks(QSet<QString> desks) { m_knownDesks = std::move(desks); }
    // A test of the client id of the topic: false refuses its requests as from an unknown desk.
    void setDeskCheck(std::function<bool(const QString &)> check) { m_deskCheck = std::move(check); }

    // Every item kept, in the order they were made.
    const QList<CallbackItem> &items() const { return m_items; }
    // Pending and taken items, the oldest request first: the list the desks show.
    QList<CallbackItem> openItems() const;
    std::optional<CallbackItem> item(const QString &id) const;
    // Every item of a number (same digits), in the list or moved to the months' files, the last
    // asked first; at most max of them (all when max < 0). A month's file that cannot be read is
    // left out.
    QList<CallbackItem> itemsOfNumber(const QString &number, int max = -1) const;
    QString book() const { return m_book; }

    int refused(Refusal kind) const { return m_refused[size_t(kind)]; }
    int refusedTotal() const;
    QString errorString() const { return m_error; }

private:
    Outcome refuse(Outcome out, Refusal kind, const QString &reason);
    bool floodAllows(const QString &desk, qint64 nowMs, bool *tell);
    Outcome applyRequest(Outcome out, const CallbackRequest &r);
    Outcome mark(Outcome out, const CallbackRequest &r);
    Outcome message(Outcome out, const CallbackRequest &r);
    Outcome change(Outcome out, CallbackItem item);
    // Saves the item's new state and takes it; false (and m_error) when it could not be saved.
    bool save(const CallbackItem &item);
    bool compactIfLong();
    QString newId() const;

    QString m_appDir;
    const Clock &m_clock;
    Options m_options;
    CallbackFile m_file;
    QString m_book;
    quint64 m_lastSerial = 0;
    QList<CallbackItem> m_items;
    QHash<QString, qsizetype> m_index;
    QStringList m_movedAtLoad;
    int m_lines = 0;
    bool m_loaded = false;
    QSet<QString> m_knownDesks;
    std::function<bool(const QString &)> m_deskCheck;
    QHash<QString, QList<qint64>> m_deskRequests;
    QHash<QString, qint64> m_floodTold;
    QList<qint64> m_allRequests;
    std::array<int, RefusalKinds> m_refused {};
    QString m_error;
};
