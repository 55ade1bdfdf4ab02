/*
 * Serves a list of callback items to Qt views as a fixed six-column table, one row per item.
 * setItems replaces the whole list, either refreshing every cell in place or resetting the model.
 * text builds each cell's string with stateCell, nameCell and the optional number formatter, and
 * data answers the display, accessibility, tooltip and id roles from it.
 */
#include "callbacks/CallbackListModel.h"

#include "callbacks/CallbackWindowMessages.h"

namespace Msg = CallbackWindowMessages;

void CallbackListModel::setItems(const QList<CallbackItem> &items)
{
    // The rows count as the same only when both lists hold the same ids in the same order; an item
    // whose texts changed still matches.
    const bool sameRows = items.size() == m_items.size()
        && std::equal(items.begin(), items.end(), m_items.begin(),
            [](const CallbackItem &a, const CallbackItem &b) { return a.id == b.id; });
    // With the same rows only the cells change, so views keep their selections and persistent
    // indexes instead of losing them to a reset. Two empty lists also land here and emit nothing,
    // since index(-1, ...) would be invalid.
    if (sameRows) {
        m_items = items;
        if (!m_items.isEmpty())
            Q_EMIT dataChanged(index(0, 0), index(int(m_items.size()) - 1, ColumnCount - 1));
        return;
    }
    // Any added, removed or reordered row resets the model.
    beginResetModel();
    m_items = items;
    endResetModel();
}

int CallbackListModel::rowOf(const QString &id) const
{
    // Linear search by id; the first match wins.
    for (int row = 0; row < m_items.size(); ++row)
        if (m_items.at(row).id == id)
            return row;
    return -1;
}

QString CallbackListModel::caption(int column)
{
    switch (column) {
    case AskedAt:
        return Msg::ColumnAskedAt;
    case Number:
        return Msg::ColumnNumber;
    case Name:
        return Msg::ColumnName;
    case AskedBy:
        return Msg::ColumnAskedBy;
    case Note:
        return Msg::ColumnNote;
    case State:
        return Msg::ColumnState;
    default:
        return {};
    }
}

QString CallbackListModel::stateCell(const CallbackItem &item)
{
    // The called-again text is added only while the item is open, e.g. "Pendente · ligou de novo
    // às 11:05".
    const QString again = item.open() ? item.calledAgainText() : QString();
    return again.isEmpty() ? item.stateText() : item.stateText() + Msg::StateSeparator + again;
}

QString CallbackListModel::nameCell(const CallbackItem &item)
{
    if (item.kind == CallbackItem::Kind::Message)
        return Msg::MessageFrom.arg(item.askedByName);
    const QString name = item.call.name.trimmed();
    return name.isEmpty() ? QStringLiteral("-") : name;
}

QString CallbackListModel::text(int row, int column) const
{
    if (row < 0 || row >= m_items.size())
        return {};
    const CallbackItem &item = m_items.at(row);
    switch (column) {
    case AskedAt:
        // The station's wall time, as the states show theirs.
        return item.askedAt.toString(QStringLiteral("dd/MM HH:mm"));
    case Number:
        if (item.kind == CallbackItem::Kind::Message)
            return {};
        // Without a formatter set, the number shows as stored.
        return m_format ? m_format(item.call.number) : item.call.number;
    case Name:
        return nameCell(item);
    case AskedBy:
        return item.askedByName;
    case Note:
        // One line in the table; the whole note is the cell's tip.
        return QString(item.note).replace(u'\n', u' ');
    case State:
        return stateCell(item);
    default:
        return {};
    }
}

int CallbackListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int CallbackListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CallbackListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row past the end of the list gives an empty value, so a view asking
    // about a stale row gets nothing.
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole:
        // Tips are read as rich text when they look like it: the note goes escaped inside a
        // rich-text tip, so it always shows as typed.
        if (index.column() == Note && !m_items.at(index.row()).note.isEmpty())
            return QStringLiteral("<qt>%1</qt>")
                .arg(m_items.at(index.row()).note.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        return {};
    // The id lets a caller find the row again with rowOf after the next setItems.
    case IdRole:
        return m_items.at(index.row()).id;
    default:
        return {};
    }
}

QVariant CallbackListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headers have text; row headers and other roles get an empty value.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return caption(section);
    return {};
}
