#pragma once

#include "app/AppMessages.h"
#include "phonebook/PhoneIndexUpdater.h"

#include <QString>
#include <QStringList>

// What the status bar says of a phone book kept on the office's server: connected or not (or,
// at start, not answered yet), and
// in the tip where it is, how many of its rows held values the program cleaned, and how the
// index last followed the table: by the row, or read whole and why.
struct PhoneBookStatus {
    QString text;
    QString tip;

    static PhoneBookStatus of(bool available, const QString &location, int badRows,
        PhoneIndexUpdater::Reload reload = PhoneIndexUpdater::Reload::None, int rowsFollowed = 0,
        bool connecting = false)
    {
        PhoneBookStatus status;
        QStringList tip {location};
        if (available) {
            status.text = AppMessages::PhoneBookServerUp;
        } else if (connecting) {
            status.text = AppMessages::PhoneBookServerConnecting;
            tip.append(AppMessages::PhoneBookServerConnectingTip);
        } else {
            status.text = AppMessages::PhoneBookServerDown.arg(location);
            tip.append(AppMessages::PhoneBookServerDownTip);
        }
        if (badRows > 0)
            tip.append(AppMessages::PhoneBookBadRows.arg(badRows));
        switch (reload) {
        case PhoneIndexUpdater::Reload::None:
            break;
        case PhoneIndexUpdater::Reload::ByRow:
            tip.append(AppMessages::PhoneBookFollowedByRow.arg(rowsFollowed));
            break;
        case PhoneIndexUpdater::Reload::OtherTable:
            tip.append(AppMessages::PhoneBookReadWholeOtherTable);
            break;
        case PhoneIndexUpdater::Reload::TooMany:
            tip.append(AppMessages::PhoneBookReadWholeTooMany);
            break;
        }
        status.tip = tip.join(u'\n');
        return status;
    }
};
