/*
 * Builds the caller card's data for one number and presents its call list as a table model.
 * collect trims the number once and uses that trimmed form for both the phone-book lookup and the
 * history query. It also records whether the history is still loading. title and displayNumber are
 * computed on demand from the stored fields, and CallHistoryModel turns a list of calls into four
 * display columns.
 */
#include "notify/CallerCardInfo.h"

#include "calllog/CallLogMessages.h"
#include "common/PhoneFormat.h"
#include "notify/NotifyMessages.h"

QString CallerCardInfo::title() const
{
    const QString name = contact.fields[PhoneRecord::Nome];
    // An unknown contact or a blank name falls back to the number, formatted according to
    // formatNumbers.
    if (!contact.known() || name.isEmpty())
        return displayNumber();
    return contact.uncertain ? CallLogMessages::UncertainName.arg(name) : name;
}

QString CallerCardInfo::displayNumber() const
{
    return displayPhoneNumber(number, formatNumbers);
}

CallerCardInfo CallerCardInfo::collect(PhoneBook &book, const HistoryIndex &history, const QString &number)
{
    CallerCardInfo info;
    // Trimming here means stray spaces cannot make the lookup or the history query miss the
    // number.
    info.number = number.trimmed();
    info.contact = CallerContact::find(book, info.number);
    info.calls = history.last(info.number);
    info.historyLoading = history.isLoading();
    return info;
}

void CallHistoryModel::setCalls(const QList<HistoryIndex::Call> &calls)
{
    // A full reset rather than row inserts: attached views drop their selection and reread every
    // row.
    beginResetModel();
    m_calls = calls;
    endResetModel();
}

int CallHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so any valid parent has no children.
    return parent.isValid() ? 0 : int(m_calls.size());
}

int CallHistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CallHistoryModel::data(const QModelIndex &index, int role) const
{
    // The row check guards against an index left over from before a reset. Only DisplayRole
    // carries data.
    if (!index.isValid() || index.row() >= m_calls.size() || role != Qt::DisplayRole)
        return {};
    const HistoryIndex::Call &call = m_calls[index.row()];
    switch (index.column()) {
    case Date:
        return call.dateText();
    case Time:
        return call.timeText();
    case Line:
        // A line of 0 or less shows as "-".
        return call.line > 0 ? QString::number(call.line) : QStringLiteral("-");
    case Direction:
        return call.received ? NotifyMessages::Received : NotifyMessages::Made;
    default:
        return {};
    }
}

QVariant CallHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers carry text; for any other orientation or role nothing is returned.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Date:
        return NotifyMessages::CardDate;
    case Time:
        return NotifyMessages::CardTime;
    case Line:
        return NotifyMessages::CardLine;
    case Direction:
        return NotifyMessages::CardDirection;
    default:
        return {};
    }
}
