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
    QString errorString() const { return m_error; }
    // Path of the daily log for the clock's current day.
    QString TargetFile() const;

signals:
    // Emitted on the first failure after a success (or at the first call), not on every call.
    void failed(const QString &message);
    void recovered();

private:
    bool appendToDailyLog(const QByteArray &line);
    // What ends the file's last line when a crash or a power cut tore it (no line end):
    // its quote closed, its missing fields empty, CR LF. Empty when the file ends a line.
    static QByteArray endOfTornLine(const QString &path);
    bool replaceTemp(const QByteArray &line);

    QString m_appDir;
    const Clock &m_clock;
    QString m_error;
    bool m_failing = false;
};
