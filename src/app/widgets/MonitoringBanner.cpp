/*
 * Shows MonitoringStatus's banner text as a red label, refreshed on each changed signal, and hides
 * itself while that text is empty.
 */
#include "app/widgets/MonitoringBanner.h"

#include "app/MonitoringStatus.h"

#include <QAccessible>

MonitoringBanner::MonitoringBanner(MonitoringStatus &status, QWidget *parent)
    : QLabel(parent)
    , m_status(status)
{
    setObjectName(QStringLiteral("MonitoringBanner"));
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setMargin(6);
    // Fixed colours: the warning must read the same in a light or a dark theme.
    setStyleSheet(QStringLiteral("QLabel { background: #b00000; color: white; font-weight: bold; "
                                 "border: 2px solid #600000; border-radius: 3px; }"));
    connect(&m_status, &MonitoringStatus::changed, this, &MonitoringBanner::follow);
    // This first call sets the text and visibility before any change arrives.
    follow();
}

void MonitoringBanner::follow()
{
    const QString text = m_status.bannerText();
    setText(QStringLiteral("⚠ ") + text);
    // The accessible name leaves out the warning sign that the shown text starts with.
    setAccessibleName(text);
    setVisible(!text.isEmpty());
    // Screen readers get an alert only when a warning appears, not when it clears.
    if (!text.isEmpty() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}
