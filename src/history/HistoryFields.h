#pragma once

// The fields of a call-log line as the history reads them, shared by the index and the pass
// that builds it.
#include <QByteArrayView>

namespace HistoryFields {

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "hh:mm" -> minutes of the day, -1 when it is not a time.
inline int minutesOf(QByteArrayView t)
{
    if (t.size() != 5 || t[2] != ':' || !isDigit(t[0]) || !isDigit(t[1]) || !isDigit(t[3]) || !isDigit(t[4]))
        return -1;
    const int h = (t[0] - '0') * 10 + (t[1] - '0');
    const int m = (t[3] - '0') * 10 + (t[4] - '0');
    return h < 24 && m < 60 ? h * 60 + m : -1;
}

inline int lineOf(QByteArrayView t)
{
    int value = 0;
    for (char c : t) {
        if (!isDigit(c) || value > 25)
            return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace HistoryFields
