#pragma once

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QStringList>

#include <vector>

class PhoneBookStore;

// Every contact of phone.dat as a row of 21 columns: the record number ("Reg") and the 20
// fields, trimmed. The file is read once per load into a compact cache of the trimmed field
// bytes; texts are decoded only when the view asks for them, so a large phone book opens
// fast. Header clicks sort by the shown texts, each click reversing the order.
class PhoneListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Reg = 0, FirstField = 1, ColumnCount = 21 };
    // Tel 1, the number a row click looks up.
    static constexpr int Tel1Column = 14;

    explicit PhoneListModel(QObject *parent = nullptr);

    // Reads phone.dat; returns the record count it implies (at least 1), which the
    // caller stores as RecordCount. An empty or missing file gives no rows.
    int load(const QString &phoneDatPath);
    // The same from any store (phone.dat is read by the fast path above).
    int load(PhoneBookStore &phones);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Header click: reverses the sort order, whatever column was sorted before, and sorts.
    void ListView1_ColumnClick(int column);
    Qt::SortOrder sortOrder() const { return m_order; }

    // The shown text of a cell.
    QString text(int row, int column) const;
    int recordAt(int row) const;

    static QStringList headers();
    // Column widths in twips.
    static int widthTwips(int column);

private:
    // The 20 fields of the record at base in block, trimmed, as the next row.
    void appendFields(QByteArrayView block, qsizetype base);
    QString fieldText(int record, int field) const;

    QByteArray m_bytes; // trimmed field bytes of every record, back to back
    std::vector<quint32> m_starts; // start of field f of record r at r * 20 + f; one extra at the end
    QList<int> m_rows; // record index (from 0) shown in each row
    int m_records = 0;
    Qt::SortOrder m_order = Qt::AscendingOrder;
};
