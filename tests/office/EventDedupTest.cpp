/*
 * Tests a record of event ids that lets each id through once. accept records an id and returns
 * true the first time, returns false for a repeat, and also returns false for an empty id; seen
 * only looks. The record is written to a file in the given folder, so a new instance, after load,
 * refuses ids accepted earlier. Only a bounded number of ids is kept per station, and an empty
 * folder path keeps everything in memory.
 */
#include "office/EventDedup.h"

#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// Builds ids of the form station:sequence, for example Caixa:2.
QString id(const char *station, int sequence)
{
    return QString::fromLatin1(station) + u':' + QString::number(sequence);
}

TEST(EventDedup, ASecondDeliveryIsDroppedAlsoAfterARestart)
{
    TempAppDir dir;
    {
        EventDedup seen(dir.path());
        ASSERT_TRUE(seen.load());
        EXPECT_TRUE(seen.accept(id("Caixa", 1)));
        EXPECT_TRUE(seen.accept(id("Caixa", 2)));
        EXPECT_FALSE(seen.accept(id("Caixa", 1)));
        EXPECT_TRUE(seen.accept(id("Balcao", 1))); // same sequence, another station
    }
    EventDedup again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_FALSE(again.accept(id("Caixa", 2)));
    EXPECT_FALSE(again.accept(id("Balcao", 1)));
    EXPECT_TRUE(again.accept(id("Caixa", 3)));
}

TEST(EventDedup, RemembersOnlyTheLastIdsOfEachStation)
{
    TempAppDir dir;
    // Keeps three ids per station, so after Caixa 1 to 5 only 3, 4 and 5 remain.
    EventDedup seen(dir.path(), 3);
    ASSERT_TRUE(seen.load());
    for (int s = 1; s <= 5; ++s)
        ASSERT_TRUE(seen.accept(id("Caixa", s)));
    ASSERT_TRUE(seen.accept(id("Balcao", 1)));
    EXPECT_FALSE(seen.seen(id("Caixa", 2)));
    EXPECT_TRUE(seen.seen(id("Caixa", 3)));
    // A busy station does not push out a quiet one's ids.
    EXPECT_TRUE(seen.seen(id("Balcao", 1)));

    // The file is cut back as it grows: about twice the kept ids at most.
    for (int s = 6; s <= 200; ++s)
        ASSERT_TRUE(seen.accept(id("Caixa", s)));
    // Four ids are kept, three of Caixa and one of Balcao, so the bound is 2 * 4 + 1 = 9 lines.
    EXPECT_LE(dir.read(EventDedup::FileName).count('\n'), 2 * 4 + 1);
    EventDedup again(dir.path(), 3);
    ASSERT_TRUE(again.load());
    EXPECT_FALSE(again.accept(id("Caixa", 200)));
    EXPECT_FALSE(again.accept(id("Balcao", 1)));
}

TEST(EventDedup, ATornLastLineIsIgnoredNotGluedToTheNextId)
{
    TempAppDir dir;
    // The last line lacks its newline. After Caixa:3 is accepted, the file holds three whole
    // lines, and the torn text is not joined to the new id.
    dir.write(EventDedup::FileName, "Caixa:1\nCaixa:2\nCaixa:");
    EventDedup seen(dir.path());
    ASSERT_TRUE(seen.load());
    EXPECT_TRUE(seen.seen(id("Caixa", 2)));
    EXPECT_TRUE(seen.accept(id("Caixa", 3)));
    EventDedup again(dir.path());
    ASSERT_TRUE(again.load());
    EXPECT_TRUE(again.seen(id("Caixa", 3)));
    EXPECT_EQ(dir.read(EventDedup::FileName), "Caixa:1\nCaixa:2\nCaixa:3\n");
}

TEST(EventDedup, MemoryOnlyWithoutAFolder)
{
    EventDedup seen(QString {});
    ASSERT_TRUE(seen.load());
    EXPECT_TRUE(seen.accept(id("Caixa", 1)));
    EXPECT_FALSE(seen.accept(id("Caixa", 1)));
    EXPECT_FALSE(seen.accept(QString())); // no id, no call
}

} // namespace
