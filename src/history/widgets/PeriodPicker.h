#pragma once

#include "history/HistoryFilter.h"

#include <QWidget>

class QComboBox;
class QDateEdit;

// The period of the history windows: today, the last 7 days, this month, a range of days, or
// everything. The two days are editable only for a range.
class PeriodPicker final : public QWidget
{
    Q_OBJECT

public:
    explicit PeriodPicker(QWidget *parent = nullptr);

    HistoryFilter::Period period() const;
    void setPeriod(HistoryFilter::Period period);
    void setRange(const QDate &from, const QDate &to);
    // The days a range starts with before the user picks any: the given day's month so far.
    void setToday(const QDate &today);
    QDate rangeFrom() const;
    QDate rangeTo() const;
    // The days the choice stands for on the given day (invalid: no limit).
    std::pair<QDate, QDate> days(const QDate &today) const;
    // "01/12/2026 a 13/12/2026" or "todo o histórico".
    QString text(const QDate &today) const;

signals:
    void changed();

private:
    // Shows the days the choice stands for: greyed for a fixed period, the range's to edit.
    void showDays();

    QComboBox *m_choice;
    QDate m_today = QDate::currentDate();
    QDate m_rangeFrom = m_today;
    QDate m_rangeTo = m_today;
    QDateEdit *m_from;
    QDateEdit *m_to;
};
