#include "calllog/RowBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>

namespace {

struct Row {
    std::array<quint32, 8> values {};
};
static_assert(sizeof(Row) == 32);

Row rowOf(quint32 n)
{
    Row r;
    r.values.fill(n);
    r.values[7] = ~n;
    return r;
}

void expectSame(const RowBlocks<Row> &rows, const std::deque<Row> &expected)
{
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (rows[i].values != expected[i].values) {
            ADD_FAILURE() << "row " << i << " of " << expected.size();
            return;
        }
    }
}

} // namespace

// Rows go in at both ends past several blocks' bounds, as live calls on top of a large file
// put them; every row stays where a deque would have it.
TEST(RowBlocks, RowsAtBothEndsAcrossBlocksKeepTheirPlaces)
{
    constexpr std::size_t PerBlock = RowBlocks<Row>::PerBlock;
    RowBlocks<Row> rows;
    std::deque<Row> expected;
    quint32 n = 0;
    const auto back = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, ++n) {
            rows.push_back(rowOf(n));
            expected.push_back(rowOf(n));
        }
    };
    const auto front = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, ++n) {
            rows.push_front(rowOf(n));
            expected.push_front(rowOf(n));
        }
    };
    front(3); // the first block is opened from its end
    back(PerBlock + 5);
    front(PerBlock + 1);
    back(2 * PerBlock);
    expectSame(rows, expected);
    EXPECT_EQ(rows.back().values, expected.back().values);

    rows.front().values[0] = 42;
    EXPECT_EQ(rows[0].values[0], 42u);

    RowBlocks<Row> other;
    other.push_back(rowOf(7));
    rows.swap(other);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].values, rowOf(7).values);
    EXPECT_EQ(other.size(), expected.size());

    other.clear();
    EXPECT_TRUE(other.empty());
    other.push_front(rowOf(1));
    other.push_back(rowOf(2));
    expectSame(other, {rowOf(1), rowOf(2)});
}
