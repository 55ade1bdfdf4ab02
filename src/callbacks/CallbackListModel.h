#pragma once

#include "callbacks/CallbackItem.h"

#include <QAbstractTableModel>

#include <functional>

// The "Retornos" list as a table: the items a desk shows (CallbackBoard::shownItems(), in that
// order), one row each. Every cell is plain text: notes and names are what people typed and
// are never read as markup by the views.
class CallbackListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { AskedAt, Number, Name, AskedBy, Note, State, ColumnCount };
    // The item's id, for keeping a selection across changes of the list.
    static constexpr int IdRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // The list as it is now: rows that stay keep their place in the views' selections when only
    // their texts changed.
    void setItems(const QList<CallbackItem> &items);
    const QList<CallbackItem> &items() const { return m_items; }
    // The row of an item, -1 when it is not shown.
    int rowOf(const QString &id) const;
    const CallbackItem &item(int row) const { return m_items.at(row); }

    // How numbers are shown (the desk's number display); as the station sent them by default.
    void setNumberFormat(std::function<QString(const QString &)> format) { m_format = std::move(format); }

    static QString caption(int column);
    // The cell's text.
    QString text(int row, int column) const;
    static QString stateCell(const CallbackItem &item);
    // "Recado de Bia" for a message, the caller's name (or "-") for a callback.
    static QString nameCell(const CallbackItem &item);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<CallbackItem> m_items;
    std::function<QString(const QString &)> m_format;
};
