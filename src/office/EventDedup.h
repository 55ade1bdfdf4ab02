#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <deque>

// Drops a call a desk has already taken: the broker may deliver a call twice, and a station
// that restarts before an acknowledgement arrives sends it again. Keeps the last ids of each
// station (bounded) in memory and in "seen.txt" in the program folder, one id per line, so that
// a desk's restart does not show old calls a second time.
class EventDedup
{
public:
    static inline const QString FileName = QStringLiteral("seen.txt");
    static constexpr int DefaultPerStation = 1000;

    // appDir empty: memory only. fileName: the file of a further station a desk follows.
    explicit EventDedup(
        QString appDir, int perStation = DefaultPerStation, const QString &fileName = FileName);

    // Reads the ids kept by an earlier run; a missing file is none, a torn last line is ignored.
    bool load();
    // True the first time an id is offered (and it is remembered), false for a repeat.
    bool accept(const QString &eventId);
    bool seen(const QString &eventId) const;
    QString errorString() const { return m_error; }

private:
    // Remembers the id, dropping its station's oldest beyond the limit. True when it is new.
    bool remember(const QString &eventId);
    bool rewrite();

    QString m_path;
    int m_perStation;
    QHash<QString, std::deque<QString>> m_order; // per station, oldest first
    QSet<QString> m_ids;
    qsizetype m_fileLines = 0;
    QString m_error;
};
