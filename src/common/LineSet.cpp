#include "common/LineSet.h"

#include <QStringList>

#include <algorithm>

LineSet LineSet::parse(const QString &text)
{
    LineSet set;
    if (text.trimmed().isEmpty())
        return set;
    set.m_all = false;
    for (const QString &piece : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList ends = piece.split(u'-');
        bool okFirst = false, okLast = true;
        const int first = ends.value(0).trimmed().toInt(&okFirst);
        const int last = ends.size() == 2 ? ends[1].trimmed().toInt(&okLast) : first;
        if (!okFirst || !okLast || ends.size() > 2)
            continue;
        // Ends are clamped to 0..MaxLine, so "95-120" sets 95 to 99, and a reversed range such as
        // "4-1" sets nothing.
        for (int line = std::max(0, first); line <= std::min(last, MaxLine); ++line)
            set.m_lines.set(std::size_t(line));
    }
    return set;
}
