// Which row a change of record n goes to, as the numbering moves under it.
#include "phonedb/ContactNumbering.h"

#include <gtest/gtest.h>

namespace {

using Verdict = ContactNumbering::Verdict;

ContactNumbering numbered(std::vector<ContactRow> rows)
{
    ContactNumbering numbering;
    numbering.setRows(std::move(rows));
    return numbering;
}

TEST(ContactNumbering, AChangeGoesToTheRowReadAsNOrIsRefusedWhenThatRowMovedOrWentAway)
{
    ContactNumbering numbering = numbered({{10, 1}, {20, 1}, {30, 1}});
    EXPECT_EQ(numbering.target(2).verdict, Verdict::Row);
    EXPECT_EQ(numbering.target(2).row.id, 20) << "never read: the n-th row";
    EXPECT_EQ(numbering.target(4).verdict, Verdict::New);

    numbering.rememberRead(1, {10, 1});
    numbering.rememberRead(2, {20, ContactRow::Gone});
    numbering.rememberRead(3, {30, 1});
    // Another desk deleted 20 (unseen here when 2 was read) and added 40.
    numbering.setRows({{10, 1}, {30, 2}, {40, 1}});
    EXPECT_EQ(numbering.target(1).verdict, Verdict::Row);
    EXPECT_EQ(numbering.target(2).verdict, Verdict::Deleted);
    const ContactNumbering::Target moved = numbering.target(3);
    EXPECT_EQ(moved.verdict, Verdict::Moved) << "30 is record 2 now: 3 names another contact";
    // The version read stands: the server refuses a save over 30's newer one.
    numbering.forgetRead(3);
    numbering.rememberRead(2, {30, 1});
    EXPECT_EQ(numbering.target(2).verdict, Verdict::Row);
    EXPECT_EQ(numbering.target(2).row.version, 1);
}

TEST(ContactNumbering, ARecordReadBlankStaysNewAfterOtherDesksFillItsNumber)
{
    ContactNumbering numbering = numbered({{10, 1}});
    numbering.rememberBlank(2);
    EXPECT_TRUE(numbering.follow({20, 1})) << "another desk's addition";
    EXPECT_FALSE(numbering.follow({20, 1})) << "heard of again: nothing moved";
    EXPECT_EQ(numbering.target(2).verdict, Verdict::New) << "never over 20, which was not shown";
    // An own delete before it moves the blank reading up with the record.
    numbering.removed(1, 10);
    EXPECT_EQ(numbering.target(1).verdict, Verdict::New);
    EXPECT_TRUE(numbering.forget(20));
    EXPECT_FALSE(numbering.forget(20));
}

TEST(ContactNumbering, OwnDeletesAndSavesKeepTheOtherReadingsInPlace)
{
    ContactNumbering numbering = numbered({{10, 1}, {20, 1}, {30, 1}, {40, 1}});
    for (int n = 1; n <= 4; ++n)
        numbering.rememberRead(n, {n * 10, 1});
    numbering.removed(2, 20);
    ASSERT_EQ(numbering.size(), 3);
    EXPECT_FALSE(numbering.wasRead(4));
    for (const auto &[n, id] : {std::pair {1, 10}, {2, 30}, {3, 40}}) {
        EXPECT_EQ(numbering.target(n).verdict, Verdict::Row) << n;
        EXPECT_EQ(numbering.target(n).row.id, id) << n;
    }

    numbering.updated(1, {10, 2});
    numbering.forgetReads();
    EXPECT_EQ(numbering.target(1).row.version, 2) << "the row list carries the new version";

    // Rows made by a save, while another desk's 50 came in with a reload meanwhile and 45 had
    // already been read back: kept in id order, none twice.
    numbering.setRows({{10, 2}, {30, 1}, {40, 1}, {45, 1}, {50, 1}});
    numbering.added(5, {{45, 1}, {46, 1}});
    ASSERT_EQ(numbering.size(), 6);
    const qint64 ids[] = {10, 30, 40, 45, 46, 50};
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(numbering.idAt(n), ids[n - 1]) << n;
    EXPECT_EQ(numbering.target(5).row.id, 46) << "the record saved names the last row made";
}

} // namespace
