// The call list's column cells: captions, alignment, widths, and the text each row shows.
#include "calllog/CallListModel.h"

#include "calllog/CallLogMessages.h"
#include "common/PhoneFormat.h"
#include "settings/DeskSettings.h"
#include "settings/FontStyles.h"

namespace {

// Widths in column order for a size of 10; DimColunas scales them to the list font, so at size 10
// they stay as written.
constexpr std::array<int, CallListModel::ColumnCount> BaseWidths
    = {560, 480, 440, 2200, 4500, 900, 740, 1050};

} // namespace

// Each width is scaled by size / 10 and rounded: at size 12 the phone column's 2200 becomes 2640
// and the first column's 560 becomes 672; at size 8, 560 becomes 448.
std::array<int, CallListModel::ColumnCount> DimColunas(const QString &fontSize)
{
    // The size the list font gets, so the columns grow with the text they hold.
    const int size = FontStyles::pointSize(fontSize);
    std::array<int, CallListModel::ColumnCount> widths = BaseWidths;
    for (int &w : widths)
        w = qRound(w * size / 10.0);
    return widths;
}

int CallListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

Qt::ItemFlags CallListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows can be selected but not edited.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QString CallListModel::caption(int column)
{
    static const char *const captions[ColumnCount]
        = {"", "Tip", "LT", "Telefone", "Nome", "Data", "Hora", "Duração"};
    // A column out of range gets an empty caption rather than an out-of-bounds read.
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
    // Only valid top-level indexes pass, so m_rows is indexed within the rows already shown.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole) {
        const Stored &s = m_rows[index.row()];
        // Formatting happens on display, so changing the desk setting only needs the phone column
        // redrawn, as deskSettingsChanged does.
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

void CallListModel::deskSettingsChanged()
{
    // With no rows, index(-1, Telefone) would be invalid, so nothing is emitted.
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
    // A label of zero or more is shown as its number; a negative one indexes the pool: -1 reads
    // m_pool[0] and -3 reads m_pool[2].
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
    // A numeric label has no stored text, so the view is null where cell builds the number; the
    // other columns are read without building a QString.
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
    // Bounded by rowCount, so rows staged but not yet committed read as empty.
    if (row < 0 || row >= rowCount())
        return {};
    return cell(m_rows[row], column);
}

CallListModel::Row CallListModel::rowTexts(int row) const
{
    Row out;
    // A row out of range gives a Row whose cells are all empty.
    for (int c = 0; c < ColumnCount; ++c)
        out[c] = text(row, c);
    return out;
}
