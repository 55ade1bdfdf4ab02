/*
 * Shows one StatsTable in a view: the rows and the header come straight from the stored table,
 * which setTable() replaces as a whole inside a model reset.
 */
#include "history/StatsTableModel.h"

void StatsTableModel::setTable(StatsTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int StatsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.rows.size());
}

int StatsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_table.header.size());
}

QVariant StatsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // value() gives an empty string when a row is shorter than the header.
    const QString text = m_table.rows[index.row()].value(index.column());
    if (role == Qt::DisplayRole)
        return text;
    if (role == Qt::TextAlignmentRole) {
        bool number = false;
        // Cells that parse as integers, such as counts, are right-aligned. Dates, names and empty
        // cells fail the parse and keep the default alignment.
        text.toInt(&number);
        return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    return {};
}

QVariant StatsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_table.header.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
