#pragma once

#include <QString>

#include <bitset>

// The lines a setting applies to, written as "1-4,9": numbers and ranges separated by commas.
// Empty text means every line; pieces that are not numbers or ranges are ignored.
class LineSet
{
public:
    static constexpr int MaxLine = 99;

    static LineSet parse(const QString &text);
    bool contains(int line) const
    {
        return m_all || (line >= 0 && line <= MaxLine && m_lines.test(std::size_t(line)));
    }
    bool all() const { return m_all; }

private:
    bool m_all = true;
    std::bitset<MaxLine + 1> m_lines;
};
