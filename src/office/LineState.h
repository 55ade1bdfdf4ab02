#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class OfficeTopics;

// A retained "<prefix>/lines/<n>" message: whether line n is busy.
struct LineState {
    int line = 0;
    bool busy = false;

    QByteArray payload() const;
    // The state, or nothing when the topic is not one of the prefix's line topics, the line is not
    // a whole number from 1 to 40 ("99", "abc", "01") or the payload is neither "busy" nor "free".
    static std::optional<LineState> parse(
        const OfficeTopics &topics, const QString &topic, const QByteArray &payload);
};
