#pragma once

#include "history/HistoryIndex.h"
#include "notify/CallerContact.h"

#include <QAbstractTableModel>
#include <QString>

class PhoneBook;

// What the caller card shows for one number: the contact (when the phone book has one) and
// the number's last calls from the history index.
struct CallerCardInfo {
    QString number;
    CallerContact contact;
    QList<HistoryIndex::Call> calls;
    // The office's callbacks of the number, one line each, oldest first; callbacksShown false
    // where the copy is alone and there is no callback list.
    QStringList callbacks;
    bool callbacksShown = false;
    bool formatNumbers = true; // the desk setting when the card was filled
    bool pageAvailable = true; // whether "Abrir página" has an address for the number
    bool historyLoading = false; // calls holds only those logged since start; more are coming

    // The contact's name ("?" after one found by the last 8 digits alone), or the number.
    QString title() const;
    QString displayNumber() const;
    static CallerCardInfo collect(PhoneBook &book, const HistoryIndex &history, const QString &number);
};

Q_DECLARE_METATYPE(CallerCardInfo)

// The caller card's list of calls, newest first: date, time, line and direction.
class CallHistoryModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Date, Time, Line, Direction, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setCalls(const QList<HistoryIndex::Call> &calls);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<HistoryIndex::Call> m_calls;
};
