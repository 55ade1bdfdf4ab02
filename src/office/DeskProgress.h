#pragma once

#include <QHash>
#include <QString>

// How far a desk holds each series of its station's calls, kept in "received.txt" in the program
// folder: for each series, the sequence up to which every call is held (the mark) and the highest
// one seen. A highest above the mark is a gap the desk asks the station to fill. Also the
// installation the desk follows, so calls that come before the station's identity after a
// restart are placed at once. Lines, fields separated by one tab, each line ending in LF:
//   I <installation>
//   W <series> <mark> <highest> <milliseconds since 1970 when last seen>
// A later W line of a series replaces an earlier one; the file is rewritten to one line a series
// when it has grown. Series not seen for RetainDays are forgotten.
class DeskProgress
{
public:
    struct Series {
        quint64 mark = 0;
        quint64 highest = 0;
        qint64 seenMs = 0;
    };

    static inline const QString FileName = QStringLiteral("received.txt");
    static constexpr int RetainDays = 10;

    // appDir empty: memory only. fileName: the file of a further station a desk follows.
    explicit DeskProgress(QString appDir, const QString &fileName = FileName);

    bool load(qint64 nowMs);
    QString installation() const { return m_installation; }
    bool setInstallation(const QString &installation);

    // True when the call is at or below its series' mark: held already.
    bool covered(const QString &series, quint64 sequence) const;
    // A call taken: raises the highest, and the mark while held(next) says the next one is held too.
    // True when the series now has a gap.
    template<typename Held> bool take(const QString &series, quint64 sequence, qint64 nowMs, Held held)
    {
        Series &s = m_series[series];
        s.highest = qMax(s.highest, sequence);
        s.seenMs = nowMs;
        while (s.mark < s.highest && (s.mark + 1 == sequence || held(s.mark + 1)))
            ++s.mark;
        save(series, s);
        return s.mark < s.highest;
    }
    // A call seen but not yet taken (it waits for the ones before it): the series has a gap.
    void noteSeen(const QString &series, quint64 sequence);
    quint64 mark(const QString &series) const { return m_series.value(series).mark; }
    // Gives up on what the station no longer has: the marks move up to the highest seen.
    // Returns how many calls are so given up.
    quint64 closeGaps(const QHash<QString, quint64> &upTo);
    bool hasGaps() const;
    // For a request: every series' mark.
    QHash<QString, quint64> marks() const;
    // Every series' highest, to close gaps later.
    QHash<QString, quint64> highest() const;
    QString errorString() const { return m_error; }

private:
    void save(const QString &series, const Series &s);
    bool rewrite();
    bool appendLine(const QByteArray &line);

    QString m_path;
    QString m_installation;
    QHash<QString, Series> m_series;
    qsizetype m_fileLines = 0;
    QString m_error;
};
