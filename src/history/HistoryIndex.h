#pragma once

#include "calllog/CallLogRecord.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// Every call of the daily logs (log<MMdd>.idc in the program folder), indexed by number so
// that the last calls of one number are found without reading the files again. The files are
// read once; live calls are added as they are logged. A number is known by its last 8 digits,
// as the phone book's lookup knows it. Lines that are not calls and files that are not daily
// logs are skipped and counted, never fatal.
class HistoryIndex
{
public:
    // One call as the caller card lists it.
    struct Call {
        QDate day;
        int minutes = 0; // time of day, hh * 60 + mm
        int line = 0; // 0 when the log did not say
        bool received = true;

        QString dateText() const; // "05-Dez"
        QString timeText() const; // "14:07"
        friend bool operator==(const Call &, const Call &) = default;
    };

    static constexpr int DefaultLimit = 20;

    // Reads every log*.idc of dir; the day of a file is its MMdd in the latest year that puts
    // it on or before today (the names carry no year).
    void load(const QString &dir, const QDate &today);
    // One call just logged, on the given day.
    void add(const CallLogRecord &record, const QDate &day);

    // The newest calls of the number (newest first), at most limit.
    QList<Call> last(const QString &number, int limit = DefaultLimit) const;

    std::size_t size() const { return m_loaded.size() + m_added.size(); }
    int filesRead() const { return m_filesRead; }
    int foreignFiles() const { return m_foreignFiles; }
    int damagedLines() const { return m_damagedLines; }

    // The number's key: its last 8 digits with their count, 0 for a number without digits.
    static std::uint32_t keyOf(QByteArrayView number);
    static std::uint32_t keyOf(const QString &number);
    // The day a daily log's name stands for, invalid for any other name.
    static QDate dayOfFile(const QString &fileName, const QDate &today);

private:
    // 16 bytes a call: a year of busy days stays a few megabytes.
    struct Entry {
        std::uint32_t key;
        std::int32_t day; // Julian day
        std::uint32_t seq; // order of logging
        std::uint16_t minutes;
        std::uint8_t line;
        std::uint8_t received;
    };
    static_assert(sizeof(Entry) == 16);

    static bool parseEntry(const std::array<QByteArrayView, 9> &fields, Entry &entry);
    static Call toCall(const Entry &e);
    void readFile(const QString &path, std::int32_t day, std::vector<Entry> &out);

    std::vector<Entry> m_loaded; // sorted by key, then seq (which follows the day)
    std::vector<Entry> m_added; // in logging order, all newer than m_loaded
    std::uint32_t m_seq = 0;
    int m_filesRead = 0;
    int m_foreignFiles = 0;
    int m_damagedLines = 0;
};
