#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <deque>

// Every call a station published in the last days, whatever the broker acknowledged, in
// "journal.txt" in the program folder: a desk that missed calls (a broker restarted without its
// sessions, a desk off for longer than the broker queues) asks the station for them. One call a
// line, fields separated by one tab, each line ending in LF, UTF-8:
//   <series> <sequence> <milliseconds since 1970, UTC> <call message>
// Lines older than the kept days are dropped when the file is read and once a day after; a torn
// last line is ignored.
class CallJournal
{
public:
    struct Entry {
        QString series;
        quint64 sequence = 0;
        qint64 msecs = 0;
        QByteArray payload;
    };
    // What one request gets: the calls, and whether more remain past its limits.
    struct Selection {
        QList<QByteArray> payloads; // shared with the journal, not copied
        bool more = false;
    };

    static inline const QString FileName = QStringLiteral("journal.txt");
    static constexpr int DefaultDays = 7;
    static constexpr qint64 DayMs = 24LL * 60 * 60 * 1000;

    explicit CallJournal(QString appDir, int days = DefaultDays);

    // Reads the file, dropping calls older than the kept days before nowMs. False only when it
    // exists and cannot be read or rewritten.
    bool load(qint64 nowMs);
    bool append(const Entry &entry);
    // The calls not covered by have (series → highest sequence the asker holds every call up to),
    // oldest first, spanning at most spanMs from the first one and at most maxCalls.
    Selection select(const QHash<QString, quint64> &have, qint64 spanMs = DayMs, int maxCalls = 50000) const;
    // The last count calls not covered by have, oldest first.
    Selection selectLast(const QHash<QString, quint64> &have, int count) const;
    // The last calls (at most count) whose message carries this number, newest first. number is
    // as the device sends it, which needs no escaping in JSON (CallerDetailsRequest checks it).
    QList<QByteArray> callsOf(const QString &number, int count) const;

    qsizetype size() const { return qsizetype(m_entries.size()); }
    QString errorString() const { return m_error; }

private:
    bool rewrite();
    void dropOlderThan(qint64 msecs);

    QString m_path;
    int m_days;
    std::deque<Entry> m_entries;
    QString m_error;
};
