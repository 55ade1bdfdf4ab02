#pragma once

#include "app/AppMessages.h"

#include <QString>
#include <QStringList>

// What the status bar says of a phone book kept on the office's server: connected or not, and
// in the tip where it is and how many of its rows held values the program cleaned.
struct PhoneBookStatus {
    QString text;
    QString tip;

    static PhoneBookStatus of(bool available, const QString &location, int badRows)
    {
        PhoneBookStatus status;
        QStringList tip {location};
        if (available) {
            status.text = AppMessages::PhoneBookServerUp;
        } else {
            status.text = AppMessages::PhoneBookServerDown.arg(location);
            tip.append(AppMessages::PhoneBookServerDownTip);
        }
        if (badRows > 0)
            tip.append(AppMessages::PhoneBookBadRows.arg(badRows));
        status.tip = tip.join(u'\n');
        return status;
    }
};
