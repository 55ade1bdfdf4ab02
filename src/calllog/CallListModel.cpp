// The call list's rows: live calls on top, a file's rows staged and shown a batch at a time,
// renaming and emptying.
#include "calllog/CallListModel.h"

#include "calllog/CallLogMessages.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

CallListModel::CallListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    intern(QString());
}

int CallListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown);
}

QModelIndex CallListModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || std::size_t(row) >= m_shown || column < 0 || column >= ColumnCount)
        return {};
    return createIndex(row, column);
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

void CallListModel::Report(const CallLogRecord &call, bool uncertainName, bool late, const QString &station)
{
    setSortingEnabled(false);
    // A call the office network brought more than a day late says so where a live one has "---".
    QString label = late ? CallLogMessages::LateLabel : CallLogMessages::LiveLabel;
    if (!station.isEmpty())
        label += u' ' + station;
    Row row {label, call.direction, call.line, call.number, call.name, call.date, call.time, call.duration};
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
