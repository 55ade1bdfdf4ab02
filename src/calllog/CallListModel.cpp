#include "calllog/CallListModel.h"

#include "calllog/CallLogMessages.h"
#include "common/Cp1252.h"
#include "common/PhoneFormat.h"
#include "settings/DeskSettings.h"
#include "settings/FontStyles.h"

#include <algorithm>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr std::array<int, CallListModel::ColumnCount> BaseWidths
    = {560, 480, 440, 2200, 4500, 900, 740, 1050};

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
    return parent.isValid() ? 0 : int(m_shown);
}

int CallListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QModelIndex CallListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || std::size_t(row) >= m_shown || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
}

Qt::ItemFlags CallListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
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
    if (role == Qt::DisplayRole) {
        const Stored &s = m_rows[index.row()];
        if (index.column() == Telefone && m_desk && m_desk->formatNumbers)
            return formatPhoneNumber(cell(s, Telefone));
        if (index.column() == Nome && s.uncertain)
            return CallLogMessages::UncertainName.arg(cell(s, Nome));
        return cell(s, index.column());
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(index.column()) | Qt::AlignVCenter);
    return {};
}

bool CallListModel::uncertainName(int row) const
{
    return row >= 0 && row < rowCount() && m_rows[std::size_t(row)].uncertain;
}

int CallListModel::renameNumber(const QString &number, const QString &name)
{
    const QString wanted = number.trimmed();
    if (wanted.isEmpty())
        return 0;
    quint32 id = NoName;
    int changed = 0;
    int first = -1;
    int last = -1;
    for (std::size_t r = 0; r < m_shown; ++r) {
        Stored &s = m_rows[r];
        if (QAnyStringView::compare(view(s, Telefone), wanted) != 0)
            continue;
        if (id == NoName)
            id = addContactName(name);
        s.name = id;
        s.uncertain = 0;
        ++changed;
        if (first < 0)
            first = int(r);
        last = int(r);
    }
    if (changed == 0)
        return 0;
    emit dataChanged(index(first, Nome), index(last, Nome), {Qt::DisplayRole});
    if (m_sorted && m_sortColumn == Nome)
        applySort();
    return changed;
}

void CallListModel::deskSettingsChanged()
{
    if (m_shown)
        emit dataChanged(index(0, Telefone), index(rowCount() - 1, Telefone), {Qt::DisplayRole});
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
        return s.wideNumber ? m_pool[s.numberAt] : QString(latin1Number(s));
    if (column == Nome)
        return nameOf(s.name);
    const int p = pooledColumn(column);
    return p >= 0 ? m_pool[s.pooled[p]] : QString();
}

QAnyStringView CallListModel::view(const Stored &s, int column) const
{
    if (column == Label)
        return s.label >= 0 ? QAnyStringView() : QAnyStringView(m_pool[-s.label - 1]);
    if (column == Telefone) {
        if (s.wideNumber)
            return m_pool[s.numberAt];
        return latin1Number(s);
    }
    if (column == Nome)
        return nameOf(s.name);
    const int p = pooledColumn(column);
    return p >= 0 ? QAnyStringView(m_pool[s.pooled[p]]) : QAnyStringView();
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

// A line's number of one to three digits as 0..1109 ("7" and "07" apart), -1 for any other
// text.
int lineSlot(QByteArrayView b)
{
    if (b.isEmpty() || b.size() > 3)
        return -1;
    int slot = 0;
    for (char c : b) {
        if (c < '0' || c > '9')
            return -1;
        slot = slot * 10 + (c - '0');
    }
    constexpr int FirstOfSize[] = {0, 0, 10, 110};
    return slot + FirstOfSize[b.size()];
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
    // Lines, times and durations are found by their value in a table, without hashing.
    const int slot = pooled == PHora || pooled == PDuracao ? clockSlot(bytes)
        : pooled == PLT                                    ? lineSlot(bytes)
                                                           : -1;
    if (slot >= 0) {
        std::vector<quint32> &table = m_slotTables[pooled == PHora ? 0 : pooled == PDuracao ? 1 : 2];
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

quint32 CallListModel::addContactName(const QString &name)
{
    const auto id = quint32(m_names.size());
    m_names.append(name);
    return id;
}

bool CallListModel::useBookNames(const QList<QString> &names)
{
    if (m_bookNamesUsed && !m_bookNames.isSharedWith(names))
        return false;
    m_bookNames = names;
    return true;
}

void CallListModel::reserveNumbers(qsizetype chars)
{
    // Bounded, so that a huge file of junk does not reserve memory it will never fill.
    constexpr qsizetype MaxChars = 4'000'000 * 16;
    m_numbers.reserve(m_numbers.size() + std::size_t(std::clamp<qsizetype>(chars, 0, MaxChars)));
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

char *CallListModel::newLatin1Number(Stored &s, qsizetype size)
{
    if (size > MaxLatin1Number || m_numbers.size() > MaxNumberBytes)
        return nullptr;
    s.numberAt = quint32(m_numbers.size());
    s.wideNumber = 0;
    m_numbers.resize(m_numbers.size() + 1 + std::size_t(size));
    char *out = m_numbers.data() + s.numberAt;
    *out = char(size);
    return out + 1;
}

void CallListModel::storeNumber(Stored &s, QStringView number)
{
    const bool latin1
        = std::all_of(number.begin(), number.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    char *out = latin1 ? newLatin1Number(s, number.size()) : nullptr;
    if (!out) {
        s.numberAt = intern(number.toString());
        s.wideNumber = 1;
        return;
    }
    for (QChar c : number)
        *out++ = char(c.unicode());
}

void CallListModel::storeNumber(Stored &s, QByteArrayView cp1252)
{
    // The file reader's bytes go straight into the store; only bytes outside ASCII need the
    // code page.
    unsigned char high = 0;
    for (char b : cp1252)
        high |= static_cast<unsigned char>(b);
    char *out = high & 0x80 ? nullptr : newLatin1Number(s, cp1252.size());
    if (!out) {
        storeNumber(s, QStringView(Cp1252::decode(cp1252)));
        return;
    }
    std::memcpy(out, cp1252.data(), std::size_t(cp1252.size()));
}

void CallListModel::Report(const CallLogRecord &call, bool uncertainName, bool late)
{
    setSortingEnabled(false);
    // A call the office network brought more than a day late says so where a live one has "---".
    Row row {late ? CallLogMessages::LateLabel : CallLogMessages::LiveLabel, call.direction, call.line,
        call.number, call.name, call.date, call.time, call.duration};
    insertTopRows({row});
    if (uncertainName && !m_rows.empty()) {
        m_rows.front().uncertain = 1;
        emit dataChanged(index(0, Nome), index(0, Nome), {Qt::DisplayRole});
    }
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
    // Blocks open at both ends: a live call at the top costs the same with a million rows below it.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it)
        m_rows.push_front(std::move(*it));
    m_labelsAscending = false;
    m_shown += stored.size();
    endInsertRows();
    if (m_sorted)
        applySort();
}

void CallListModel::appendRows(const QList<Row> &rows)
{
    for (const Row &r : rows)
        m_rows.push_back(store(r));
    m_labelsAscending = m_labelsAscending && rows.isEmpty();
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
    const bool contact = row.contact || row.contactId != NoContact;
    s.name = row.contactId != NoContact ? row.contactId
        : row.contact                   ? nameId(*row.contact)
                                        : fileNameId(row.fileName);
    s.uncertain = contact && row.uncertain;
    m_bookNamesUsed = m_bookNamesUsed || (row.contactId != NoContact && (row.contactId & BookName));
    m_labelsAscending
        = m_labelsAscending && s.label >= 0 && (m_rows.empty() || m_rows.back().label <= s.label);
    m_rows.push_back(s);
}

void CallListModel::commitStaged()
{
    if (m_rows.size() == m_shown)
        return;
    beginInsertRows({}, int(m_shown), int(m_rows.size()) - 1);
    m_shown = m_rows.size();
    endInsertRows();
    if (m_sorted)
        applySort();
}

void CallListModel::clear()
{
    ++m_resets;
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_shown = 0;
    m_labelsAscending = true;
    m_numbers.clear();
    m_numbers.shrink_to_fit();
    // The pool only serves the rows; start it again so a long run does not keep old texts.
    m_pool.clear();
    m_poolIndex.clear();
    m_names.clear();
    m_nameSlots = {};
    m_bookNames = {};
    m_bookNamesUsed = false;
    for (ShortTextIndex &index : m_shortBytes)
        index.clear();
    for (auto &table : m_slotTables)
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

void CallListModel::insertMakerRows()
{
    using namespace CallLogMessages;
    const QString blank = QStringLiteral(" ");
    const QString one = QStringLiteral("1");
    insertTopRows({Row {one, blank, blank, MakerName, MakerSite, blank, blank, blank}});
    insertTopRows({Row {one, blank, blank, MakerMailCaption, MakerMail, blank, blank, blank}});
}
