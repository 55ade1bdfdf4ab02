#pragma once

#include "common/NameLookup.h"
#include "history/HistoryCalls.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <functional>
#include <vector>

// The calls the history window shows: positions into a snapshot of the history, newest
// first, each row's texts made only when the view asks for them.
class HistoryTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Date, Time, Direction, Line, Number, Name, ColumnCount };

    explicit HistoryTableModel(QObject *parent = nullptr);

    void setCalls(HistoryCalls calls, std::vector<std::uint32_t> positions);
    // How numbers are shown (as logged when not set).
    void setNumberFormat(std::function<QString(const QString &)> format) { m_format = std::move(format); }

    // The phone book as it is now: a call logged without a name ("-") whose number the phone
    // book knows now shows that name, marked as found later.
    void setNameLookup(NameLookup lookup);
    // The name shown for the call at position i, and whether it was found later.
    QString nameShown(std::uint32_t i, bool *foundLater = nullptr) const
    {
        return nameShown(m_calls, i, m_lookup, foundLater);
    }
    static QString nameShown(
        const HistoryCalls &calls, std::uint32_t i, const NameLookup &lookup, bool *foundLater = nullptr);
    const NameLookup &nameLookup() const { return m_lookup; }

    const HistoryCalls &calls() const { return m_calls; }
    const std::vector<std::uint32_t> &positions() const { return m_positions; }
    HistoryCalls::Call callAt(int row) const { return m_calls.call(m_positions[std::size_t(row)]); }
    const std::function<QString(const QString &)> &numberFormat() const { return m_format; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    HistoryCalls m_calls;
    std::vector<std::uint32_t> m_positions;
    std::function<QString(const QString &)> m_format;
    NameLookup m_lookup;
};
