/*
 * Checks that Cp1252 decodes and encodes every single byte and character both ways, and that
 * FixedField writes and reads fixed-width fields in a byte record. FixedField pads and cuts on
 * write and trims only spaces on read. A record too short for a field reads as much as exists, or
 * nothing.
 */
#include "common/Cp1252.h"
#include "common/FixedField.h"

#include <gtest/gtest.h>

// All 256 byte values must decode to 256 characters and encode back unchanged, so no byte is lost
// or merged with another.
TEST(Cp1252, EveryByteSurvivesDecodeThenEncode)
{
    QByteArray all(256, 0);
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    const QString text = Cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1252::encode(text), all);
}

TEST(Cp1252, PortugueseAndHighControlsMapToTheirCodePoints)
{
    const struct {
        unsigned char byte;
        char16_t code;
    } cases[] = {
        {0xC7, u'Ç'},
        {0xC3, u'Ã'},
        {0xE9, u'é'},
        {0x80, u'€'},
        {0x93, u'\u201C'},
        {0x9F, u'\u0178'},
        {0x81, u'\u0081'},
        {0x8D, u'\u008D'},
        {0x41, u'A'},
    };
    // Each pair is checked in both directions, byte to character and character back to the same
    // byte.
    for (const auto &c : cases) {
        const QString decoded = Cp1252::decode(QByteArray(1, static_cast<char>(c.byte)));
        EXPECT_EQ(decoded, QString(QChar(c.code))) << int(c.byte);
        EXPECT_EQ(Cp1252::encode(QString(QChar(c.code))), QByteArray(1, static_cast<char>(c.byte)));
    }
}

TEST(Cp1252, CharacterOutsideTheCodePageBecomesQuestionMark)
{
    // A character the code page lacks becomes one '?' byte, and the characters around it are kept.
    EXPECT_EQ(Cp1252::encode(u"a\u4E2Db"), QByteArray("a?b"));
}

TEST(FixedField, WritePadsCutsAndReadTrimsOnlySpaces)
{
    QByteArray rec;
    const FixedField name {0, 6};
    const FixedField tail {6, 3};
    // Writing into an empty record grows it; "ÇÃO" takes three bytes and is padded with three
    // spaces to the width of 6, and "abcdef" is cut to the width of 3.
    name.write(rec, u"ÇÃO");
    tail.write(rec, u"abcdef");
    EXPECT_EQ(rec, QByteArray("\xC7\xC3O   abc"));
    EXPECT_EQ(name.read(rec), QString::fromUtf16(u"ÇÃO"));
    EXPECT_EQ(tail.read(rec), QString("abc"));

    QByteArray tabs("\t x \t");
    // Tabs count as content: only spaces are trimmed, so the tabs at both ends remain.
    EXPECT_EQ(FixedField({0, 5}).read(tabs), QString("\t x \t"));
}

TEST(FixedField, ShortRecordReadsEmptyWithoutOverrun)
{
    const QByteArray rec("abc");
    // A field that runs past the end returns only the bytes present, here just "c" from position
    // 2.
    EXPECT_EQ(FixedField({2, 5}).raw(rec), QString("c"));
    EXPECT_EQ(FixedField({10, 5}).read(rec), QString());
    EXPECT_EQ(FixedField({10, 5}).firstByte(rec), 0);
}
