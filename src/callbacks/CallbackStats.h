#pragma once

#include "callbacks/CallbackItem.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

// "Retornos" per day for the statistics: how many callbacks were asked for, how many were
// concluded, and how long, on average, those concluded that day waited from the mark to the
// conclusion. Days are the station's calendar days (the moments' own offset).
struct CallbackStats {
    struct Day {
        QDate day;
        int asked = 0;
        int done = 0;
        qint64 waitSecs = 0; // summed over the day's concluded callbacks
        std::optional<qint64> averageSecs() const
        {
            return done > 0 ? std::optional<qint64>(waitSecs / done) : std::nullopt;
        }
    };

    QList<Day> days; // days of the period with something asked or concluded, in order
    Day total; // its day is null

    static CallbackStats count(const QList<CallbackItem> &items, QDate from, QDate to);

    // The table as the statistics window shows it: day, asked, done, average; a total row last.
    static QStringList header();
    QList<QStringList> rows() const;
    // "45 min", "2 h 05 min"; "-" for none.
    static QString durationText(std::optional<qint64> secs);
};
