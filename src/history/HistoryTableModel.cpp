#include "history/HistoryTableModel.h"

#include "history/HistoryCsv.h"

HistoryTableModel::HistoryTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void HistoryTableModel::setCalls(HistoryCalls calls, std::vector<std::uint32_t> positions)
{
    beginResetModel();
    m_calls = std::move(calls);
    m_positions = std::move(positions);
    endResetModel();
}

int HistoryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_positions.size());
}

int HistoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Line ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const std::uint32_t i = m_positions[std::size_t(index.row())];
    switch (index.column()) {
    case Date:
        return QDate::fromJulianDay(m_calls.row(i).day).toString(QStringLiteral("dd/MM/yyyy"));
    case Number:
        return m_format ? m_format(m_calls.number(i)) : m_calls.number(i);
    case Name:
        return m_calls.name(i);
    default:
        return HistoryCsv::callCells(m_calls.call(i)).value(index.column());
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return HistoryCsv::callHeader().value(section);
}
