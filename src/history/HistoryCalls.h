#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Every call of the history, oldest first, as the history and statistics windows read it.
// A snapshot: it shares the index's tables, never changes, and may be read from any thread
// while the index goes on taking live calls.
class HistoryCalls
{
public:
    // 16 bytes a call; the texts are numbered once per table.
    struct Row {
        std::int32_t day; // Julian day
        std::uint16_t minutes; // hh * 60 + mm
        std::uint8_t line; // 0 when the log did not say
        std::uint8_t received;
        std::uint32_t number; // into Table::numbers
        std::uint32_t name; // into Table::names
    };
    static_assert(sizeof(Row) == 16);

    struct Table {
        std::vector<Row> rows; // oldest first
        QList<QString> numbers; // as the log wrote them
        QList<QString> names; // as the log wrote them ("-" when unknown)
        QList<QString> foldedNames; // names without accents, case folded, for searching
    };

    // One call with its texts.
    struct Call {
        QDate day;
        int minutes = 0;
        int line = 0;
        bool received = true;
        QString number;
        QString name;

        QString timeText() const; // "14:07"
        friend bool operator==(const Call &, const Call &) = default;
    };

    HistoryCalls() = default;
    HistoryCalls(std::shared_ptr<const Table> loaded, std::shared_ptr<const Table> live);

    std::size_t size() const { return loadedSize() + (m_live ? m_live->rows.size() : 0); }
    bool empty() const { return size() == 0; }
    // The i-th call, 0 the oldest.
    Call call(std::size_t i) const;
    const Row &row(std::size_t i) const
    {
        return i < loadedSize() ? m_loaded->rows[i] : m_live->rows[i - loadedSize()];
    }
    const QString &number(std::size_t i) const;
    const QString &name(std::size_t i) const;

    // The two tables (calls read at start, calls logged since), for passes that work on each
    // table's distinct texts once; either may be null.
    const Table *loaded() const { return m_loaded.get(); }
    const Table *live() const { return m_live.get(); }
    std::size_t loadedSize() const { return m_loaded ? m_loaded->rows.size() : 0; }

    // Text folded for searching: accents dropped, case folded ("Açaí" -> "acai").
    static QString fold(const QString &text);

private:
    std::shared_ptr<const Table> m_loaded;
    std::shared_ptr<const Table> m_live;
};
