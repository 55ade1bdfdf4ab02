#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

class ByteLog;
class QRandomGenerator;

// One call in the simulated device's memory, in the layout of a download record:
//   "A"/"B", line code (card digit, line digit), number, "C", dd mm hh mi, call hh mm ss, "E"
struct MemoryRecord {
    char direction = 'A'; // 'A' received, 'B' made
    int line = 1; // 1..40
    QByteArray number;
    QDateTime start;
    int seconds = 0;
    // A record preloaded from a file is sent exactly as it was written there.
    QByteArray text;

    QByteArray toRecord() const;
    // A line of a memory file: "A"/"B", two digits, a number, "C", fourteen digits, "E".
    static std::optional<MemoryRecord> fromRecord(const QByteArray &line);
};

// Line code of a line number 1..40: card (line-1)/4, line on the card 1..4 ("23" for line 11).
QByteArray lineCode(int line);

// The caller-ID device as the program sees it: takes the commands "h", "l", "b", "d",
// "f"+4 bytes and "j"+2 bytes; reports calls as "A"/"B" frames, keeps them in its memory and
// its line states in "G" frames (model T only).
class SimDevice : public QObject
{
    Q_OBJECT
public:
    enum class Model { T, G, Vanta };
    static std::optional<Model> modelFromName(const QString &name);

    SimDevice(Model model, ByteLog &log, QObject *parent = nullptr);

    void setVersionText(const QByteArray &text) { m_version = text; }
    // Commands from the program.
    void receive(const QByteArray &bytes);

    // A call on a line: its frame now, the line busy for the given seconds, then free.
    void reportCall(char direction, int line, const QByteArray &number, int seconds);
    // Received calls back to back, as fast as the line takes them: numbers 1100000000 on,
    // lines 1..40 in turn; stored in the memory, line states unchanged.
    void flood(int count);
    void setLineBusy(int line, bool busy);
    void sendVersion();
    // The next download sends only this many records and then falls silent.
    void stallNextDownload(int records) { m_stallAfter = records; }
    void addToMemory(const MemoryRecord &record) { m_memory.append(record); }
    void addRandomRecords(int count, QRandomGenerator &rng);
    void clearMemory() { m_memory.clear(); }
    // A muted device still takes commands and keeps calls in its memory, but sends nothing.
    void setMuted(bool muted);
    qsizetype memorySize() const { return m_memory.size(); }

    // The device's own clock: the computer's until the program sets it.
    QDateTime now() const;
    int lineCount() const { return m_lineCount; }

signals:
    void send(const QByteArray &bytes);

private:
    void transmit(const QByteArray &bytes);
    void command(char c);
    void sendLineStates();
    void sendParameters();
    void sendDownload();

    Model m_model;
    ByteLog &m_log;
    QByteArray m_version = "V3.07b";
    std::array<bool, 40> m_busy {};
    QList<MemoryRecord> m_memory;
    int m_lineCount = 40;
    char m_blockTime = '0';
    qint64 m_clockOffsetSecs = 0;
    int m_stallAfter = -1;
    bool m_muted = false;
    // A command waiting for its argument bytes ("f" takes 4, "j" takes 2).
    char m_pending = 0;
    QByteArray m_args;
    QElapsedTimer m_pendingSince;
};
