#include "common/LineSet.h"

#include <gtest/gtest.h>

TEST(LineSet, ReadsNumbersAndRanges)
{
    const LineSet some = LineSet::parse(QStringLiteral("1-4, 9,x,7-,12-10"));
    for (int line : {1, 2, 3, 4, 9})
        EXPECT_TRUE(some.contains(line)) << line;
    for (int line : {0, 5, 7, 8, 10, 11, 12, 40})
        EXPECT_FALSE(some.contains(line)) << line;
    EXPECT_TRUE(LineSet::parse(QString()).contains(37));
    EXPECT_FALSE(LineSet::parse(QStringLiteral("x")).contains(1)); // a list of nothing: no line
}

// Lines past the last one a device has are never in a set, however the range is written.
TEST(LineSet, KeepsToTheLinesThereAre)
{
    const LineSet wide = LineSet::parse(QStringLiteral("97-250"));
    EXPECT_TRUE(wide.contains(LineSet::MaxLine));
    EXPECT_FALSE(wide.contains(LineSet::MaxLine + 1));
    EXPECT_FALSE(wide.contains(-1));
    EXPECT_FALSE(wide.all());
    EXPECT_FALSE(LineSet::parse(QStringLiteral("-3")).contains(3)); // no start: not a range
    EXPECT_TRUE(LineSet::parse(QStringLiteral("  ")).all());
}
