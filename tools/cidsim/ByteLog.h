#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The simulator's log: one line per received byte ("<time> rx 68"), plus short notes on what it
// sent and did, to a file or to standard error. Flushed at every line so tests can follow it.
class ByteLog
{
public:
    // An empty path logs to standard error.
    bool open(const QString &path);
    void received(const QByteArray &bytes);
    void sent(const QByteArray &bytes);
    void note(const QString &text);

private:
    void line(const QByteArray &text);
    QFile m_file;
};
