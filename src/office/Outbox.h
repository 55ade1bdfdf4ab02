#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct CallEvent;

// The station's calls that the broker has not yet acknowledged, kept in "outbox.txt" in the
// program folder so that none is lost while the broker is down, nor when the station restarts
// before it is back. Every change is appended and synced to disk; a line cut short by a power
// cut is ignored. Lines, fields separated by one tab, each line ending in LF:
//   S <sequence>                      the last sequence handed out (written by compaction)
//   P <sequence> <event id> <payload> a call to publish (payload: compact JSON, one line)
//   A <event id>                      the broker acknowledged that call
// When no call is pending the file is compacted to its S line alone.
class Outbox
{
public:
    struct Entry {
        quint64 sequence = 0;
        QString eventId;
        QByteArray payload;
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static inline const QString FileName = QStringLiteral("outbox.txt");

    static constexpr int DefaultCompactAfter = 1024;

    // compactAfter: acknowledgement lines kept before the file is rewritten even with calls still
    // pending, so a broker that acknowledges some calls and not others does not grow it without end.
    explicit Outbox(QString appDir, int compactAfter = DefaultCompactAfter);

    // Reads the file (a missing one is an empty outbox). False only when it exists and cannot be
    // read or its torn last line cannot be cut off.
    bool load();
    // The sequence for the next call: one past any handed out before, also before a restart.
    quint64 nextSequence() const { return m_lastSequence + 1; }
    // Keeps a call until acknowledged; its sequence becomes the last one handed out. The event
    // id holds no tab or line end, the payload no line end.
    bool append(const Entry &entry);
    // Forgets the call with that id (an unknown id is no error: a second acknowledgement).
    bool acknowledge(const QString &eventId);
    // The calls not yet acknowledged, oldest first.
    const QList<Entry> &pending() const { return m_pending; }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

private:
    bool appendLine(const QByteArray &line, bool sync);
    bool compact();
    bool fail(const QString &message, const QString &reason);

    QString m_path;
    QList<Entry> m_pending;
    quint64 m_lastSequence = 0;
    int m_compactAfter;
    int m_acknowledgedLines = 0;
    QString m_error;
};
