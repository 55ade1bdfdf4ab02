/*
 * Pairs a period combo box with two date edits. The edits display the days the current choice
 * covers and are written by showDays() with their signals blocked. The range's own days are kept
 * in m_rangeFrom and m_rangeTo, apart from what is displayed, so switching to a fixed period and
 * back brings the range back. Every change the user makes is announced through changed(), which
 * the windows connect to their scheduling.
 */
#include "history/widgets/PeriodPicker.h"

#include "history/HistoryMessages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

PeriodPicker::PeriodPicker(QWidget *parent)
    : QWidget(parent)
    , m_choice(new QComboBox(this))
    , m_from(new QDateEdit(this))
    , m_to(new QDateEdit(this))
{
    using P = HistoryFilter::Period;
    m_choice->setObjectName(QStringLiteral("period"));
    m_choice->addItem(HistoryMessages::PeriodAll, int(P::All));
    m_choice->addItem(HistoryMessages::PeriodToday, int(P::Today));
    m_choice->addItem(HistoryMessages::PeriodLast7Days, int(P::Last7Days));
    m_choice->addItem(HistoryMessages::PeriodThisMonth, int(P::ThisMonth));
    m_choice->addItem(HistoryMessages::PeriodRange, int(P::Range));
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edit->setDate(QDate::currentDate());
        edit->setEnabled(false);
        // "Tudo" has no days: the edits show a dash at their minimum.
        edit->setSpecialValueText(QStringLiteral("—"));
    }
    // Only a date set from outside showDays() reaches these: it is the range's.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        m_rangeFrom = d;
        emit changed();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        m_rangeTo = d;
        emit changed();
    });
    m_from->setObjectName(QStringLiteral("rangeFrom"));
    m_to->setObjectName(QStringLiteral("rangeTo"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(HistoryMessages::PeriodLabel, this));
    layout->addWidget(m_choice);
    layout->addWidget(m_from);
    layout->addWidget(new QLabel(HistoryMessages::RangeTo, this));
    layout->addWidget(m_to);
    // Only Range makes the edits editable. Every choice redisplays its days and announces the
    // change.
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this] {
        const bool range = period() == HistoryFilter::Period::Range;
        m_from->setEnabled(range);
        m_to->setEnabled(range);
        showDays();
        emit changed();
    });
}

HistoryFilter::Period PeriodPicker::period() const
{
    return HistoryFilter::Period(m_choice->currentData().toInt());
}

void PeriodPicker::setPeriod(HistoryFilter::Period period)
{
    m_choice->setCurrentIndex(m_choice->findData(int(period)));
}

void PeriodPicker::setRange(const QDate &from, const QDate &to)
{
    m_rangeFrom = from;
    m_rangeTo = to;
    // When the choice is already Range the combo would not emit, so the days are shown and
    // changed() emitted here. Otherwise the combo's handler does both.
    if (period() == HistoryFilter::Period::Range) {
        showDays();
        emit changed();
    } else {
        setPeriod(HistoryFilter::Period::Range);
    }
}

void PeriodPicker::setToday(const QDate &today)
{
    m_today = today;
    // A range starts as the month so far: for 13/12/2026 that is 01/12/2026 to 13/12/2026.
    m_rangeFrom = QDate(today.year(), today.month(), 1);
    m_rangeTo = today;
    // changed() is not emitted; the caller decides when to run again.
    showDays();
}

void PeriodPicker::showDays()
{
    const QSignalBlocker fromBlocker(m_from);
    const QSignalBlocker toBlocker(m_to);
    const auto [from, to] = days(m_today);
    // An end with no limit is an invalid date and is shown as the edit's minimum, which the
    // special-value text renders as a dash.
    m_from->setDate(from.isValid() ? from : m_from->minimumDate());
    m_to->setDate(to.isValid() ? to : m_to->minimumDate());
}

QDate PeriodPicker::rangeFrom() const
{
    return m_rangeFrom;
}

QDate PeriodPicker::rangeTo() const
{
    return m_rangeTo;
}

std::pair<QDate, QDate> PeriodPicker::days(const QDate &today) const
{
    HistoryFilter f;
    // Delegates to HistoryFilter::setPeriod so the picker and the filter resolve a period the same
    // way.
    f.setPeriod(period(), today, rangeFrom(), rangeTo());
    return {f.from, f.to};
}

QString PeriodPicker::text(const QDate &today) const
{
    const auto [from, to] = days(today);
    // An invalid start means no limit, which is the whole history.
    if (!from.isValid())
        return HistoryMessages::PeriodAllText;
    const QString format = QStringLiteral("dd/MM/yyyy");
    return HistoryMessages::PeriodText.arg(from.toString(format), to.toString(format));
}
