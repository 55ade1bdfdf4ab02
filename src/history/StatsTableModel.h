/*
 * Holds one StatsTable by value and serves it to a table view through the row, column, cell and
 * header overrides. The windows swap in a new table with setTable, and exports read the stored one
 * back through table().
 */
#pragma once

#include "history/HistoryStats.h"

#include <QAbstractTableModel>

// One statistics table (a few hundred rows at most) for a table view.
class StatsTableModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void setTable(StatsTable table);
    const StatsTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    StatsTable m_table;
};
