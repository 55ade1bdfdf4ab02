#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One entry of the office's callback list: a call someone must return ("Retornos"), or a short
// message from one desk to another or to all ("Recados"). The station keeps it and publishes its
// state, retained, on "<prefix>/callbacks/items/<id>" as compact JSON on one line:
//
//   {"v":1,"id":"1f2e3d4c-7","kind":"callback","state":"taken",
//    "call":{"station":"Recepcao","event_id":"Recepcao:9f3a1c2e:42","number":"1133334444",
//            "name":"Fulano","time":"2026-12-05T14:07:00.000-03:00"},
//    "asked_by":"duvcid-mesa-ab12","asked_by_name":"Bia","asked_at":"…","note":"…",
//    "to":"","to_name":"","taker":"duvcid-mesa-cd34","taker_name":"Ana","taken_at":"…",
//    "result":"","result_note":"","closed_by":"","closed_by_name":"","closed_at":"",
//    "called_again":["2026-12-05T15:01:00.000-03:00"]}
//
// Every key is always there; a time not reached yet is "". A message has no "call" (null) and
// its text in "note"; "to" is the addressed desk's client id, "" for every desk.
struct CallbackItem {
    static constexpr int Version = 1;
    // Older "called again" moments are dropped past this many; the list shows the last ones.
    static constexpr int MaxCalledAgain = 20;

    enum class Kind { Callback, Message };
    enum class State { Pending, Taken, Done, Read };
    enum class Result { None, Spoke, NoAnswer, WrongNumber, Note };

    struct Call {
        QString station;
        QString eventId;
        QString number;
        QString name;
        QDateTime time;
        friend bool operator==(const Call &, const Call &) = default;
    };

    QString id;
    Kind kind = Kind::Callback;
    State state = State::Pending;
    Call call; // callbacks only
    QString askedBy; // client id of the desk that marked it or wrote the message
    QString askedByName;
    QDateTime askedAt;
    QString note;
    QString to; // messages: the desk addressed, empty for all
    QString toName;
    QString taker; // while taken, and kept when done
    QString takerName;
    QDateTime takenAt;
    Result result = Result::None;
    QString resultNote;
    QString closedBy;
    QString closedByName;
    QDateTime closedAt;
    QList<QDateTime> calledAgain; // oldest first

    friend bool operator==(const CallbackItem &, const CallbackItem &) = default;

    bool open() const { return state == State::Pending || state == State::Taken; }
    // The number part of an id "<book>-<n>"; 0 when the id has another shape.
    static quint64 serialOf(const QString &id, const QString &book);
    // The digits of a number as people wrote it: the callbacks of one number are those whose
    // digits are the same ("(11) 3333-4444" and "1133334444").
    static QString numberDigits(const QString &number);
    // "<8 lower-case hex digits>-<1 to 12 decimal digits>".
    static bool validId(const QString &id);

    QByteArray encode() const;
    // Nothing for bytes that are not an item as encode() writes it.
    static std::optional<CallbackItem> decode(const QByteArray &json);

    // "Pendente", "Retornando — Ana, 10:42", "Concluído", "Lido".
    QString stateText() const;
    // "ligou de novo às 11:05" for the last call since it was marked; empty when none came.
    QString calledAgainText() const;

    static QString stateName(State state);
    static std::optional<State> stateFromName(const QString &name);
    static QString resultName(Result result);
    static std::optional<Result> resultFromName(const QString &name);
    static QString resultText(Result result);
    // ISO 8601 with milliseconds and the offset from UTC, "" for a null moment.
    static QString timeText(const QDateTime &when);
    // A moment as timeText writes it (a four-digit year and an offset); nothing otherwise, and
    // a null moment for "".
    static std::optional<QDateTime> parseTime(const QString &text);
};
