#pragma once

#include "calllog/CallLogRecord.h"

#include <QObject>
#include <QString>

class Clock;

// The log steps of a live call: the record is appended to the daily log "log" + MMdd +
// ".idc" in the program directory, then temp.txt is replaced by that record alone. A failure
// is returned (and announced once per run of failures through failed()); the next call simply
// tries again.
class DailyLog : public QObject
{
    Q_OBJECT

public:
    DailyLog(QString appDir, const Clock &clock, QObject *parent = nullptr);

    // True when both files were written.
    bool append(const CallLogRecord &record);
    // The same for a call of that moment: it goes into the daily log of its own day. One brought
    // late by the office network (over LateAfterSecs before the clock) is put after the calls of
    // that day not later than it; a live one is appended.
    bool append(const CallLogRecord &record, const QDateTime &when);
    static constexpr qint64 LateAfterSecs = 60;
    QString errorString() const { return m_error; }
    // Path of the daily log for the clock's current day.
    QString TargetFile() const;
    // Path of the daily log of that moment's day.
    QString fileOf(const QDateTime &when) const;

signals:
    // Emitted on the first failure after a success (or at the first call), not on every call.
    void failed(const QString &message);
    void recovered();

private:
    bool appendToDailyLog(const QString &path, const QByteArray &line, const QString &time, bool late);
    // Puts the line after the last one of the file whose time is not later than time.
    bool insertInTimeOrder(const QString &path, const QByteArray &line, const QString &time);
    // What ends the file's last line when a crash or a power cut tore it (no line end):
    // its quote closed, its missing fields empty, CR LF. Empty when the file ends a line.
    static QByteArray endOfTornLine(const QString &path);
    // The file's last whole line; empty when it has none or ends torn.
    static QByteArray lastLine(const QString &path);
    bool replaceTemp(const QByteArray &line);

    QString m_appDir;
    const Clock &m_clock;
    QString m_error;
    bool m_failing = false;
};
