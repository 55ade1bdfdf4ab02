/*
 * Checks that ShortTextIndex gives back the exact value stored for each of 3,620 short byte texts
 * and reports absence for texts never stored. The fixed list holds near-collisions (one differing
 * byte, a differing length, embedded NUL bytes), and the loop adds 3,600 clock-style texts. Each
 * text's position in the list is its stored value, so any mix-up between two keys shows as a wrong
 * number.
 */
#include "calllog/ShortTextIndex.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>

namespace {

TEST(ShortTextIndex, KeepsEveryTextApartThroughGrowth)
{
    // Texts that differ only in their last byte, only in a middle byte, only in length, or
    // hold NUL bytes.
    QList<QByteArray> texts = {"", "a", "ab", QByteArray("ab\0", 3), QByteArray("\0", 1), "--:--:--",
        "12345678", "abc", "axc", "abcd", "abxd", "abcde", "abxde", "abcdef", "abxdef", "abcxef", "abcdefg",
        "abcxefg", "abcdefgh", "abcdxfgh"};
    // Builds "00:MM:SS" for s from 0 to 3599, for example s = 125 gives minutes 2 and seconds 5,
    // so "00:02:05"; minutes never exceed 59.
    for (int s = 0; s < 3600; ++s)
        texts.append(QStringLiteral("00:%1:%2")
                         .arg(s / 60, 2, 10, QLatin1Char('0'))
                         .arg(s % 60, 2, 10, QLatin1Char('0'))
                         .toLatin1());
    ShortTextIndex index;
    for (int i = 0; i < texts.size(); ++i) {
        // Each text must be missing just before its own insert, so a collision with any earlier
        // key fails here and the message names the index.
        ASSERT_EQ(index.find(texts[i]), nullptr) << i;
        index.insert(texts[i], quint32(i));
    }
    for (int i = 0; i < texts.size(); ++i) {
        const quint32 *found = index.find(texts[i]);
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, quint32(i));
    }
    // A minute of 60 is never produced by the loop above, so a hit here would be a false match
    // among similar keys.
    EXPECT_EQ(index.find("00:60:00"), nullptr);
    index.clear();
    EXPECT_EQ(index.find("ab"), nullptr);
}

} // namespace
