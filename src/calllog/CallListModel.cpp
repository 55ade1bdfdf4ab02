#include "calllog/CallListModel.h"

#include "calllog/CallLogMessages.h"
#include "common/Cp1252.h"
#include "settings/FontStyles.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr std::array<int, CallListModel::ColumnCount> BaseWidths
    = {560, 480, 440, 2200, 4500, 900, 740, 1050};

constexpr int pooledColumn(int column)
{
    switch (column) {
    case CallListModel::Tip:
        return 0;
    case CallListModel::LT:
        return 1;
    case CallListModel::Data:
        return 2;
    case CallListModel::Hora:
        return 3;
    case CallListModel::Duracao:
        return 4;
    default:
        return -1;
    }
}

} // namespace

std::array<int, CallListModel::ColumnCount> DimColunas(const QString &fontSize)
{
    // The size the list font gets, so the columns grow with the text they hold.
    const int size = FontStyles::pointSize(fontSize);
    std::array<int, CallListModel::ColumnCount> widths = BaseWidths;
    for (int &w : widths)
        w = qRound(w * size / 10.0);
    return widths;
}

CallListModel::CallListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    intern(QString());
}

int CallListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CallListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CallListModel::caption(int column)
{
    static const char *const captions[ColumnCount]
        = {"", "Tip", "LT", "Telefone", "Nome", "Data", "Hora", "Duração"};
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(captions[column]) : QString();
}

Qt::Alignment CallListModel::alignment(int column)
{
    switch (column) {
    case Telefone:
        return Qt::AlignRight;
    case Label:
    case Nome:
        return Qt::AlignLeft;
    default:
        return Qt::AlignHCenter;
    }
}

QVariant CallListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole)
        return cell(m_rows[index.row()], index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
    return {};
}

QVariant CallListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section) | Qt::AlignVCenter);
    return {};
}

QString CallListModel::cell(const Stored &s, int column) const
{
    if (column == Label)
        return s.label >= 0 ? QString::number(s.label) : m_pool[-s.label - 1];
    if (column == Telefone)
        return QString(reinterpret_cast<const QChar *>(m_numbers.data() + s.numberAt), s.numberSize);
    if (column == Nome)
        return m_names[s.name];
    const int p = pooledColumn(column);
    return p >= 0 ? m_pool[s.pooled[p]] : QString();
}

QStringView CallListModel::view(const Stored &s, int column) const
{
    if (column == Label)
        return s.label >= 0 ? QStringView() : QStringView(m_pool[-s.label - 1]);
    if (column == Telefone)
        return QStringView(m_numbers.data() + s.numberAt, qsizetype(s.numberSize));
    if (column == Nome)
        return m_names[s.name];
    const int p = pooledColumn(column);
    return p >= 0 ? QStringView(m_pool[s.pooled[p]]) : QStringView();
}

QString CallListModel::text(int row, int column) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return cell(m_rows[row], column);
}

CallListModel::Row CallListModel::rowTexts(int row) const
{
    Row out;
    for (int c = 0; c < ColumnCount; ++c)
        out[c] = text(row, c);
    return out;
}

quint32 CallListModel::intern(const QString &text)
{
    const auto it = m_poolIndex.constFind(text);
    if (it != m_poolIndex.constEnd())
        return *it;
    const auto index = quint32(m_pool.size());
    m_pool.append(text);
    m_poolIndex.insert(text, index);
    return index;
}

quint32 CallListModel::internBytes(QByteArrayView bytes, int table)
{
    // Short texts (directions, lines, dates, times, durations) are found by their bytes,
    // without decoding them first.
    if (bytes.size() > ShortTextIndex::MaxBytes)
        return intern(Cp1252::decode(bytes));
    ShortTextIndex &index = m_shortBytes[table];
    if (const quint32 *known = index.find(bytes))
        return *known;
    const quint32 pooled = intern(Cp1252::decode(bytes));
    index.insert(bytes, pooled);
    return pooled;
}

namespace {

std::size_t slotOfName(const QChar *key, std::size_t slotCount)
{
    const auto h = quint64(reinterpret_cast<quintptr>(key)) * 0x9E3779B97F4A7C15ull;
    return std::size_t(h >> 32) & (slotCount - 1);
}

// "hh:mm" as 0..9999 and "hh:mm:ss" as 0..999999, -1 for any other text.
int clockSlot(QByteArrayView b)
{
    const bool time = b.size() == 5 && b[2] == ':';
    const bool duration = b.size() == 8 && b[2] == ':' && b[5] == ':';
    if (!time && !duration)
        return -1;
    int slot = 0;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (i == 2 || i == 5)
            continue;
        if (b[i] < '0' || b[i] > '9')
            return -1;
        slot = slot * 10 + (b[i] - '0');
    }
    return slot;
}

} // namespace

quint32 CallListModel::internColumn(int pooled, QByteArrayView bytes)
{
    if (bytes.size() > ShortTextIndex::MaxBytes)
        return intern(Cp1252::decode(bytes));
    const quint64 key = ShortTextIndex::pack(bytes);
    const auto len = quint8(bytes.size());
    LastText &last = m_last[pooled];
    if (last.valid && last.key == key && last.len == len)
        return last.index;
    quint32 index = NoIndex;
    // Times and durations are found by their value in a table, without hashing.
    const int slot = pooled == PHora || pooled == PDuracao ? clockSlot(bytes) : -1;
    if (slot >= 0) {
        std::vector<quint32> &table = m_clockSlots[pooled == PHora ? 0 : 1];
        if (std::size_t(slot) >= table.size())
            table.resize(std::size_t(slot) + 1, NoIndex);
        quint32 &at = table[std::size_t(slot)];
        if (at == NoIndex)
            at = internBytes(bytes, pooled);
        index = at;
    } else if (const quint32 *known = m_shortBytes[pooled].find(key, len)) {
        index = *known;
    } else {
        index = intern(Cp1252::decode(bytes));
        m_shortBytes[pooled].insert(bytes, index);
    }
    last = {key, index, len, true};
    return index;
}

quint32 CallListModel::nameId(const QString &name)
{
    if ((m_names.size() + 1) * 2 > qsizetype(m_nameSlots.size())) {
        std::vector<NameSlot> old = std::move(m_nameSlots);
        m_nameSlots.assign(old.empty() ? 256 : old.size() * 2, NameSlot {});
        for (const NameSlot &slot : old) {
            if (slot.id == NoName)
                continue;
            std::size_t at = slotOfName(slot.key, m_nameSlots.size());
            while (m_nameSlots[at].id != NoName)
                at = (at + 1) & (m_nameSlots.size() - 1);
            m_nameSlots[at] = slot;
        }
    }
    const QChar *key = name.constData();
    const auto size = quint32(name.size());
    const std::size_t mask = m_nameSlots.size() - 1;
    std::size_t at = slotOfName(key, m_nameSlots.size());
    for (; m_nameSlots[at].id != NoName; at = (at + 1) & mask) {
        if (m_nameSlots[at].key == key && m_nameSlots[at].size == size)
            return m_nameSlots[at].id;
    }
    const auto id = quint32(m_names.size());
    m_names.append(name);
    m_nameSlots[at] = {key, size, id};
    return id;
}

void CallListModel::reserve(qsizetype rows, qsizetype numberChars)
{
    // Bounded, so that a huge file of junk does not reserve memory it will never fill.
    constexpr qsizetype MaxRows = 4'000'000;
    m_staged.reserve(std::size_t(std::clamp<qsizetype>(rows, 0, 20000)));
    m_numbers.reserve(m_numbers.size() + std::size_t(std::clamp<qsizetype>(numberChars, 0, MaxRows * 16)));
}

quint32 CallListModel::fileNameId(QByteArrayView bytes)
{
    if (bytes.size() <= ShortTextIndex::MaxBytes) {
        const quint64 key = ShortTextIndex::pack(bytes);
        const auto len = quint8(bytes.size());
        if (m_lastFileName.valid && m_lastFileName.key == key && m_lastFileName.len == len)
            return m_lastFileName.index;
        // A pooled string lives as long as the rows, so its characters can key the names.
        const quint32 id = nameId(m_pool[internBytes(bytes)]);
        m_lastFileName = {key, id, len, true};
        return id;
    }
    return nameId(m_pool[internBytes(bytes)]);
}

CallListModel::Stored CallListModel::store(const Row &row)
{
    Stored s;
    bool numeric = false;
    const int label = row[Label].toInt(&numeric);
    // Only labels that read back as the same text are kept as numbers.
    if (numeric && label >= 0 && QString::number(label) == row[Label])
        s.label = label;
    else
        s.label = -qint32(intern(row[Label])) - 1;
    for (int c = 0; c < ColumnCount; ++c) {
        const int p = pooledColumn(c);
        if (p >= 0)
            s.pooled[p] = intern(row[c]);
    }
    storeNumber(s, row[Telefone]);
    s.name = nameId(row[Nome]);
    return s;
}

void CallListModel::storeNumber(Stored &s, QStringView number)
{
    s.numberAt = quint32(m_numbers.size());
    s.numberSize = quint32(number.size());
    m_numbers.insert(m_numbers.end(), number.utf16(), number.utf16() + number.size());
}

void CallListModel::storeNumber(Stored &s, QByteArrayView cp1252)
{
    // The file reader's bytes go straight into the store; only bytes outside ASCII need the
    // code page.
    s.numberAt = quint32(m_numbers.size());
    s.numberSize = quint32(cp1252.size());
    bool ascii = true;
    for (char c : cp1252) {
        const auto b = static_cast<unsigned char>(c);
        ascii = ascii && b < 0x80;
        m_numbers.push_back(b);
    }
    if (!ascii) {
        const QString text = Cp1252::decode(cp1252);
        std::copy(text.utf16(), text.utf16() + text.size(), m_numbers.begin() + s.numberAt);
    }
}

void CallListModel::Report(const CallLogRecord &call)
{
    setSortingEnabled(false);
    Row row {CallLogMessages::LiveLabel, call.direction, call.line, call.number, call.name, call.date,
        call.time, call.duration};
    insertTopRows({row});
}

void CallListModel::insertTopRows(const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    beginInsertRows({}, 0, int(rows.size()) - 1);
    std::vector<Stored> stored;
    stored.reserve(rows.size());
    for (const Row &r : rows)
        stored.push_back(store(r));
    // A deque: a live call at the top costs the same with a million rows below it.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it)
        m_rows.push_front(std::move(*it));
    endInsertRows();
    if (m_sorted)
        applySort();
}

void CallListModel::appendRows(const QList<Row> &rows)
{
    for (const Row &r : rows)
        m_staged.push_back(store(r));
    commitStaged();
}

void CallListModel::stageFileRow(const FileRow &row)
{
    Stored s;
    s.label = row.label;
    s.pooled[PTip] = internColumn(PTip, row.direction);
    s.pooled[PLT] = internColumn(PLT, row.line);
    s.pooled[PData] = internColumn(PData, row.date);
    s.pooled[PHora] = internColumn(PHora, row.time);
    s.pooled[PDuracao] = internColumn(PDuracao, row.duration);
    storeNumber(s, row.number);
    s.name = row.contact ? nameId(*row.contact) : fileNameId(row.fileName);
    m_staged.push_back(s);
}

void CallListModel::commitStaged()
{
    if (m_staged.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + int(m_staged.size()) - 1);
    for (Stored &s : m_staged)
        m_rows.push_back(std::move(s));
    m_staged.clear();
    endInsertRows();
    if (m_sorted)
        applySort();
}

void CallListModel::clear()
{
    m_staged = {};
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_numbers.clear();
    m_numbers.shrink_to_fit();
    // The pool only serves the rows; start it again so a long run does not keep old texts.
    m_pool.clear();
    m_poolIndex.clear();
    m_names.clear();
    m_nameSlots = {};
    for (ShortTextIndex &index : m_shortBytes)
        index.clear();
    for (auto &table : m_clockSlots)
        table = {};
    for (LastText &last : m_last)
        last.valid = false;
    m_lastFileName.valid = false;
    intern(QString());
    endResetModel();
#ifdef __GLIBC__
    // A list of millions of rows leaves its memory in the heap's free lists: the pages go back
    // to the system, or the program keeps its largest size for the rest of the day.
    ::malloc_trim(0);
#endif
}

void CallListModel::Image7_Click()
{
    using namespace CallLogMessages;
    const QString blank = QStringLiteral(" ");
    const QString one = QStringLiteral("1");
    insertTopRows({Row {one, blank, blank, MakerName, MakerSite, blank, blank, blank}});
    insertTopRows({Row {one, blank, blank, MakerMailCaption, MakerMail, blank, blank, blank}});
}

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
    if (m_rows.size() < 2)
        return;
    const int column = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;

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
        std::vector<int> byText(std::size_t(m_names.size()));
        std::iota(byText.begin(), byText.end(), 0);
        std::stable_sort(byText.begin(), byText.end(),
            [&](int a, int b) { return QString::compare(m_names[a], m_names[b], Qt::CaseInsensitive) < 0; });
        std::vector<int> rankOfId(byText.size(), 0);
        for (std::size_t i = 1; i < byText.size(); ++i) {
            const bool same
                = QString::compare(m_names[byText[i - 1]], m_names[byText[i]], Qt::CaseInsensitive) == 0;
            rankOfId[byText[i]] = rankOfId[byText[i - 1]] + (same ? 0 : 1);
        }
        nameRank.resize(m_rows.size());
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            nameRank[r] = rankOfId[m_rows[r].name];
    }
    auto compareCells = [&](const Stored &a, const Stored &b) {
        if (pooled >= 0)
            return rank[a.pooled[pooled]] - rank[b.pooled[pooled]];
        if (column == Label && a.label >= 0 && b.label >= 0)
            return a.label < b.label ? -1 : (a.label > b.label ? 1 : 0);
        QString labelA, labelB;
        const QStringView ta
            = column == Label && a.label >= 0 ? QStringView(labelA = cell(a, Label)) : view(a, column);
        const QStringView tb
            = column == Label && b.label >= 0 ? QStringView(labelB = cell(b, Label)) : view(b, column);
        if (ta.data() == tb.data() && ta.size() == tb.size())
            return 0;
        return ta.compare(tb, Qt::CaseInsensitive);
    };
    auto less = [&](int a, int b) {
        const int c = nameRank.empty() ? compareCells(m_rows[a], m_rows[b]) : nameRank[a] - nameRank[b];
        return descending ? c > 0 : c < 0;
    };
    // Rows already in order (a file read back by its labels) are seen in one pass; walked
    // with iterators, as indexing a deque costs a division per row.
    bool inOrder = true;
    if (nameRank.empty()) {
        for (auto it = m_rows.cbegin(), prev = it; inOrder && ++it != m_rows.cend(); prev = it) {
            const int c = compareCells(*it, *prev);
            inOrder = !(descending ? c > 0 : c < 0);
        }
    } else {
        for (int r = 1; inOrder && r < int(m_rows.size()); ++r)
            inOrder = !less(r, r - 1);
    }
    if (inOrder)
        return;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);

    std::vector<int> newRowOf(m_rows.size());
    std::deque<Stored> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRowOf[order[i]] = int(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows.swap(sorted);

    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &i : from)
        to.append(index(newRowOf[i.row()], i.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
