/*
 * Turns the stored line-count text into a number.
 */
#include "settings/LiveSettings.h"

#include <algorithm>

int parseLineCount(QStringView text)
{
    const QStringView t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt accepts "+5"; this check makes it 0.
    const bool digitsOnly
        = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    return ok && digitsOnly && n >= 1 && n <= 40 ? n : 0;
}
