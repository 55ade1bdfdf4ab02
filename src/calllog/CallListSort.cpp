// The call list's sorting: rows are physically reordered, as the old list control did.
#include "calllog/CallListModel.h"

#include <algorithm>
#include <numeric>

void CallListModel::ListView1_ColumnClick(int column)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const Qt::SortOrder reversed
        = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sort(column, reversed);
}

void CallListModel::setSortingEnabled(bool on)
{
    if (on == m_sorted)
        return;
    m_sorted = on;
    if (on)
        applySort();
    emit sortStateChanged();
}

void CallListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    m_sorted = true;
    applySort();
    emit sortStateChanged();
}

void CallListModel::applySort()
{
    // Rows staged by a file being read stay after the shown ones, out of the sort.
    const std::size_t shown = m_shown;
    if (shown < 2)
        return;
    const int column = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (column == Label && !descending && m_labelsAscending)
        return;

    // Cell texts compared without regard to letter case, as the list control did. The labels
    // of file rows (1001, 1002 ...) are compared as numbers: as texts, 10000 would sort before
    // 9999 and a long file would no longer come back in file order.
    // The pooled columns hold few distinct texts: they are ranked once, then rows compare
    // ranks. Other cells are compared as views into the stores, so a million-row sort makes
    // no copies; a contact's name shared by many rows compares equal at once.
    const int pooled = pooledColumn(column);
    std::vector<int> rank;
    if (pooled >= 0) {
        std::vector<quint32> byText(std::size_t(m_pool.size()));
        std::iota(byText.begin(), byText.end(), 0u);
        std::stable_sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) {
            return QString::compare(m_pool[a], m_pool[b], Qt::CaseInsensitive) < 0;
        });
        rank.assign(byText.size(), 0);
        for (std::size_t i = 1; i < byText.size(); ++i) {
            const bool same
                = QString::compare(m_pool[byText[i - 1]], m_pool[byText[i]], Qt::CaseInsensitive) == 0;
            rank[byText[i]] = rank[byText[i - 1]] + (same ? 0 : 1);
        }
    }
    // Names come from the phone book and are shared by every row of a contact: they are ranked
    // by their distinct texts too.
    std::vector<int> nameRank;
    if (column == Nome) {
        // The list's own names and the phone book's names that shown rows use.
        std::vector<quint32> byText(std::size_t(m_names.size()));
        std::iota(byText.begin(), byText.end(), 0u);
        if (m_bookNamesUsed) {
            std::vector<bool> used(std::size_t(m_bookNames.size()), false);
            for (std::size_t r = 0; r < shown; ++r) {
                if (m_rows[r].name & BookName)
                    used[m_rows[r].name & ~BookName] = true;
            }
            for (std::size_t at = 0; at < used.size(); ++at) {
                if (used[at])
                    byText.push_back(BookName | quint32(at));
            }
        }
        std::stable_sort(byText.begin(), byText.end(), [&](quint32 a, quint32 b) {
            return QString::compare(nameOf(a), nameOf(b), Qt::CaseInsensitive) < 0;
        });
        std::vector<int> rankOfId(std::size_t(m_names.size()), 0);
        std::vector<int> rankOfBookName(m_bookNamesUsed ? std::size_t(m_bookNames.size()) : 0, 0);
        auto rankOf = [&](quint32 id) -> int & {
            return id & BookName ? rankOfBookName[id & ~BookName] : rankOfId[id];
        };
        for (std::size_t i = 1; i < byText.size(); ++i) {
            const bool same
                = QString::compare(nameOf(byText[i - 1]), nameOf(byText[i]), Qt::CaseInsensitive) == 0;
            rankOf(byText[i]) = rankOf(byText[i - 1]) + (same ? 0 : 1);
        }
        nameRank.resize(shown);
        for (std::size_t r = 0; r < shown; ++r)
            nameRank[r] = rankOf(m_rows[r].name);
    }
    auto compareCells = [&](const Stored &a, const Stored &b) {
        if (pooled >= 0)
            return rank[a.pooled[pooled]] - rank[b.pooled[pooled]];
        if (column == Label && a.label >= 0 && b.label >= 0)
            return a.label < b.label ? -1 : (a.label > b.label ? 1 : 0);
        QString labelA, labelB;
        const QAnyStringView ta
            = column == Label && a.label >= 0 ? QAnyStringView(labelA = cell(a, Label)) : view(a, column);
        const QAnyStringView tb
            = column == Label && b.label >= 0 ? QAnyStringView(labelB = cell(b, Label)) : view(b, column);
        if (ta.data() == tb.data() && ta.size_bytes() == tb.size_bytes())
            return 0;
        return QAnyStringView::compare(ta, tb, Qt::CaseInsensitive);
    };
    auto less = [&](int a, int b) {
        const int c = nameRank.empty() ? compareCells(m_rows[a], m_rows[b]) : nameRank[a] - nameRank[b];
        return descending ? c > 0 : c < 0;
    };
    // Rows already in order (a file read back by its labels) are seen in one pass.
    bool inOrder = true;
    if (nameRank.empty()) {
        for (std::size_t r = 1; inOrder && r < shown; ++r) {
            const int c = compareCells(m_rows[r], m_rows[r - 1]);
            inOrder = !(descending ? c > 0 : c < 0);
        }
    } else {
        for (int r = 1; inOrder && r < int(shown); ++r)
            inOrder = !less(r, r - 1);
    }
    if (inOrder)
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(shown);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);

    std::vector<int> newRowOf(shown);
    RowBlocks<Stored> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRowOf[order[i]] = int(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    for (std::size_t i = shown; i < m_rows.size(); ++i)
        sorted.push_back(std::move(m_rows[i]));
    m_rows.swap(sorted);
    m_labelsAscending = false;

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
