#include "notify/CallerPage.h"

#include "device/CallFrame.h"
#include "device/WebPageLauncher.h"
#include "notify/CallPlaceholders.h"
#include "notify/CallerCardInfo.h"
#include "notify/NotifySettings.h"
#include "notify/WebTemplateDestination.h"

QUrl callerPageAddress(const NotifySettings &alerts, const QString &siteBox, const CallerCardInfo &info)
{
    // The same check as for a call: a number from the broker may hold anything.
    if (!CallFrame::isDeviceNumber(info.number))
        return {};
    if (alerts.templateMode) {
        // The newest call of the number fills the call's placeholders; none: today, no line.
        CallEvent call;
        call.record.direction = QStringLiteral("R");
        call.record.number = info.number;
        call.record.name
            = info.contact.known() ? info.contact.fields[PhoneRecord::Nome] : QStringLiteral("-");
        call.phoneRecord = info.contact.record;
        if (!info.calls.isEmpty()) {
            const HistoryIndex::Call &last = info.calls.first();
            call.record.direction = last.received ? QStringLiteral("R") : QStringLiteral("E");
            call.record.line = last.line > 0 ? QString::number(last.line) : QString();
            call.when = QDateTime(last.day, QTime(last.minutes / 60, last.minutes % 60));
        }
        return WebTemplateDestination::address(alerts.addressTemplate, CallPlaceholders(call));
    }
    if (siteBox.trimmed().isEmpty())
        return {};
    return WebPageLauncher::buildAddress(siteBox, info.number.right(info.number.size() > 11 ? 11 : 10));
}
