/*
 * Turns the fixed-width contact records into rows of a sortable table. A load, from phone.dat or
 * from any store, trims each record's 20 fields and appends their bytes to m_bytes. It also pushes
 * each field's start offset into m_starts, then one extra end offset, so field n of record r spans
 * m_starts[r*20+n] up to the next entry. m_rows holds the record index shown in each row. Sorting
 * reorders only m_rows, and text is decoded from Windows-1252 only when a cell is asked for.
 */
#include "phonebook/PhoneListModel.h"

#include "common/Cp1252.h"
#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneRecord.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <numeric>

PhoneListModel::PhoneListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

QStringList PhoneListModel::headers()
{
    return {QStringLiteral("Reg"), QStringLiteral("Nome"), QStringLiteral("Contato"),
        QStringLiteral("Endereço"), QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF"),
        QStringLiteral("Cep"), QStringLiteral("CNPJ"), QStringLiteral("IE"), QStringLiteral("Obs1"),
        QStringLiteral("HomePage"), QStringLiteral("Email 1"), QStringLiteral("Email 2"),
        QStringLiteral("Tel 1"), QStringLiteral("Tel 2"), QStringLiteral("Tel 3"), QStringLiteral("Tel 4"),
        QStringLiteral("Tel 5"), QStringLiteral("Tel 6"), QStringLiteral("Obs 2")};
}

int PhoneListModel::widthTwips(int column)
{
    static constexpr int widths[ColumnCount] = {450, 3000, 1500, 3000, 1050, 1050, 450, 1050, 1050, 1050,
        2250, 2250, 2250, 2250, 1500, 1500, 1500, 1500, 1500, 1500, 15000};
    // Columns outside 0..20 get width 0.
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

void PhoneListModel::appendFields(QByteArrayView block, qsizetype base)
{
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        // The start is pushed even for a field that trims to nothing, so an empty field's start
        // equals the next one's.
        m_starts.push_back(quint32(m_bytes.size()));
        qsizetype from = base + PhoneRecord::Offsets[f];
        // The end is clipped to the block, so the missing bytes of a cut last record read as
        // blank.
        qsizetype to = qMin<qsizetype>(from + PhoneRecord::Widths[f], block.size());
        const char *d = block.data();
        while (from < to && d[from] == ' ')
            ++from;
        while (to > from && d[to - 1] == ' ')
            --to;
        if (to > from)
            m_bytes.append(d + from, to - from);
    }
}

int PhoneListModel::load(PhoneBookStore &phones)
{
    // A store backed by a file takes the path reader below instead.
    if (const QString file = phones.filePath(); !file.isEmpty())
        return load(file);
    beginResetModel();
    m_order = Qt::AscendingOrder;
    m_bytes.clear();
    m_starts.clear();
    m_rows.clear();
    m_records = 0;
    const int count = phones.recordCount();
    // The +1 is room for the closing end offset pushed after the last record.
    m_starts.reserve(size_t(count) * PhoneRecord::FieldCount + 1);
    // An empty table reads as one blank record past its end, shown as no rows (as phone.dat).
    phones.forEachRecord(count, [this](int, QByteArrayView bytes) {
        // A blank record appends no fields and is not counted, so every counted record adds
        // exactly 20 starts.
        if (bytes.isEmpty())
            return false;
        appendFields(bytes, 0);
        ++m_records;
        return true;
    });
    // This is the closing offset that fieldText reads as the end of the last field. With 2
    // records, m_starts holds 41 entries.
    m_starts.push_back(quint32(m_bytes.size()));
    m_rows.resize(m_records);
    std::iota(m_rows.begin(), m_rows.end(), 0);
    endResetModel();
    // This returns the store's count, not m_records.
    return count;
}

int PhoneListModel::load(const QString &phoneDatPath)
{
    beginResetModel();
    // A fresh list is in record order, as when the window is first opened.
    m_order = Qt::AscendingOrder;
    m_bytes.clear();
    m_starts.clear();
    m_rows.clear();
    m_records = 0;

    QFile file(phoneDatPath);
    qint64 length = 0;
    if (file.open(QIODevice::ReadOnly)) {
        length = file.size();
        // A cut last record counts when the rounding counts it; its missing bytes are blank.
        const int shown = length == 0 ? 0 : PhoneRecord::recordCountForLength(length);
        m_starts.reserve(size_t(shown) * PhoneRecord::FieldCount + 1);
        // Reserves a quarter of the file size for the trimmed bytes, capped at 64 MiB.
        m_bytes.reserve(qMin<qint64>(length / 4, 64 << 20));
        constexpr int BlockRecords = 1024;
        QByteArray block;
        // Reads 1024 records at a time. For example, 2500 records are read as blocks of 1024, 1024
        // and 452.
        for (int first = 0; first < shown; first += BlockRecords) {
            const int inBlock = qMin(BlockRecords, shown - first);
            // A short read leaves a smaller block, and appendFields then clips each field to it.
            block = file.read(qint64(inBlock) * PhoneRecord::Size);
            for (int i = 0; i < inBlock; ++i)
                appendFields(block, qsizetype(i) * PhoneRecord::Size);
        }
        m_records = shown;
        file.close();
    }
    m_starts.push_back(quint32(m_bytes.size()));
    m_rows.resize(m_records);
    std::iota(m_rows.begin(), m_rows.end(), 0);
    endResetModel();
    // For an empty or missing file, length stays 0 and no rows are built, but the count still
    // comes from recordCountForLength(0).
    return PhoneRecord::recordCountForLength(length);
}

int PhoneListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PhoneListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString PhoneListModel::fieldText(int record, int field) const
{
    // Record 2, field 3 reads m_starts[43] up to m_starts[44].
    const size_t at = size_t(record) * PhoneRecord::FieldCount + field;
    const quint32 from = m_starts[at];
    return Cp1252::decode(QByteArrayView(m_bytes).sliced(from, m_starts[at + 1] - from));
}

QString PhoneListModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return {};
    const int record = m_rows[row];
    // Reg shows the record number counted from 1. Every other column is shifted by one, so column
    // 14 (Tel 1) reads field 13.
    return column == Reg ? QString::number(record + 1) : fieldText(record, column - FirstField);
}

int PhoneListModel::recordAt(int row) const
{
    // Gives a record number counted from 1, or 0 for a row outside the list.
    return row >= 0 && row < m_rows.size() ? m_rows[row] + 1 : 0;
}

QVariant PhoneListModel::data(const QModelIndex &index, int role) const
{
    // The tooltip shows the same text as the cell.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    return text(index.row(), index.column());
}

QVariant PhoneListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return headers().at(section);
}

void PhoneListModel::ListView1_ColumnClick(int column)
{
    // The order flips even when a different column is clicked.
    m_order = m_order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, m_order);
}

void PhoneListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_order = order;
    // Texts compare as the user reads them: letter case and accents second, digits as
    // characters (so "10" comes before "2").
    QCollator collator {QLocale(QLocale::Portuguese, QLocale::Brazil)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(m_records));
    // Keys are built per record, not per row, so the comparators index keys by the record numbers
    // stored in m_rows.
    for (int r = 0; r < m_records; ++r)
        keys.push_back(
            collator.sortKey(column == Reg ? QString::number(r + 1) : fieldText(r, column - FirstField)));

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // A copy of the old mapping, so each persistent index can be followed from its old row to its
    // record and then to that record's new row.
    QList<int> oldRows = m_rows;
    // The stable sort keeps records with equal keys in their current order. Descending swaps the
    // arguments rather than reversing, so ties stay in place there too.
    if (order == Qt::AscendingOrder)
        std::stable_sort(
            m_rows.begin(), m_rows.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    else
        std::stable_sort(
            m_rows.begin(), m_rows.end(), [&](int a, int b) { return keys[b].compare(keys[a]) < 0; });
    // This is the inverse of m_rows: the row each record now occupies.
    std::vector<int> rowOfRecord(static_cast<size_t>(m_records));
    for (int row = 0; row < m_rows.size(); ++row)
        rowOfRecord[m_rows[row]] = row;
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after.append(index(rowOfRecord[oldRows[idx.row()]], idx.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
