#pragma once

#include <QString>

// A number as people write it: "(11) 3333-4444", "(11) 93333-4444", "3333-4444". A number of
// another length, or with anything but digits, is shown as the device sent it.
QString formatPhoneNumber(const QString &number);
