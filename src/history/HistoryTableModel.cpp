/*
 * Serves the history view from a HistoryCalls snapshot and a list of positions into it, building
 * each cell's text only when it is asked for. setCalls() and setNameLookup() reset the model so
 * the view reloads everything. setNumberFormat() does not reset it, so it applies to cells fetched
 * after the change. nameShown() also has a static form that takes the snapshot and lookup, so the
 * print job shows the same names as the view.
 */
#include "history/HistoryTableModel.h"

#include "history/HistoryCsv.h"
#include "history/HistoryMessages.h"

#include <QFont>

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

void HistoryTableModel::setNameLookup(NameLookup lookup)
{
    beginResetModel();
    m_lookup = std::move(lookup);
    endResetModel();
}

QString HistoryTableModel::nameShown(
    const HistoryCalls &calls, std::uint32_t i, const NameLookup &lookup, bool *foundLater)
{
    const QString &logged = calls.name(i);
    if (foundLater)
        *foundLater = false;
    // A logged name other than "-" is always returned. Only "-" calls, with a lookup set, consult
    // the phone book.
    if (logged != u"-" || !lookup)
        return logged;
    const QString &now = lookup(calls.number(i));
    // An empty or "-" result from the lookup keeps the logged "-", and foundLater stays false.
    if (now.isEmpty() || now == u"-")
        return logged;
    if (foundLater)
        *foundLater = true;
    return HistoryMessages::FoundLater.arg(now);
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
    // Rows past the end of the positions list return nothing rather than read past m_positions.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == Line ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    const std::uint32_t i = m_positions[std::size_t(index.row())];
    // Font and tooltip apply only to names found later, which get italic text and a tip; other
    // cells and names get the defaults.
    if ((role == Qt::FontRole || role == Qt::ToolTipRole) && index.column() == Name) {
        bool later = false;
        nameShown(i, &later);
        if (!later)
            return {};
        if (role == Qt::ToolTipRole)
            return HistoryMessages::FoundLaterTip;
        QFont italic;
        italic.setItalic(true);
        return italic;
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Date:
        return QDate::fromJulianDay(m_calls.row(i).day).toString(QStringLiteral("dd/MM/yyyy"));
    case Number:
        return m_format ? m_format(m_calls.number(i)) : m_calls.number(i);
    case Name:
        return nameShown(i);
    default:
        // Other columns take the cell at the same index from callCells(); value() gives an empty
        // string past its end.
        return HistoryCsv::callCells(m_calls.call(i)).value(index.column());
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // value() gives an empty string for sections past the header's end.
    return HistoryCsv::callHeader().value(section);
}
