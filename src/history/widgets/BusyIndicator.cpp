/*
 * Sets up a moving progress bar that starts hidden. start() arms a single-shot timer whose timeout
 * shows the bar, so it appears only after the delay. stop() cancels a pending show and hides the
 * bar.
 */
#include "history/widgets/BusyIndicator.h"

#include "history/HistoryMessages.h"

BusyIndicator::BusyIndicator(QWidget *parent)
    : QProgressBar(parent)
{
    setObjectName(QStringLiteral("busy"));
    setRange(0, 0); // no steps to count: a moving bar
    setFormat(HistoryMessages::Working);
    setTextVisible(true);
    setMaximumHeight(18);
    hide();
    m_delay.setSingleShot(true);
    m_delay.setInterval(DelayMillis);
    connect(&m_delay, &QTimer::timeout, this, &QWidget::show);
}

void BusyIndicator::start()
{
    m_working = true;
    // A second start() while the delay runs keeps the first deadline, so repeated starts do not
    // push the showing further off.
    if (!isVisible() && !m_delay.isActive())
        m_delay.start();
}

void BusyIndicator::stop()
{
    m_working = false;
    m_delay.stop();
    hide();
}
