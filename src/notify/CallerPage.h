#pragma once

#include <QUrl>

struct NotifySettings;
struct CallerCardInfo;

// The web page of a number, for the caller card's button: the address template when that mode
// is on, otherwise the configured address followed by the number as the "Sim2" mode sends it.
// Empty for a number with anything but digits and the device's symbols.
QUrl callerPageAddress(const NotifySettings &alerts, const QString &siteBox, const CallerCardInfo &info);
