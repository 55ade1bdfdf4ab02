/*
 * Tests StorableText, which finds the characters that a PhoneRecord's single-byte fields cannot
 * hold. It names them per field, gives the index of the first one, and is checked against a real
 * round trip through the record's bytes.
 */
#include "phonebook/StorableText.h"
#include "PhoneBookTestUtil.h"

#include <gtest/gtest.h>

namespace {

using F = PhoneRecord::Field;

TEST(StorableText, NamesEachCharacterTheStoreWouldTurnIntoAQuestionMark)
{
    // Each unstorable character is listed once, in the order it first appears. A character with no
    // visible form is written as U+ and its hex code, and a lone combining accent is shown on a
    // dotted circle. first is the index of the first unstorable character, or -1; for example, "ab
    // łł ł" gives 3.
    const struct {
        const char16_t *text;
        QStringList unstorable;
        qsizetype first;
        const char *why;
    } cases[] = {
        {u"Café São João, açaí ½ ©", {}, -1, "Latin-1 letters and signs are kept"},
        {u"€ ‰ Š Ÿ “aspas” – …", {}, -1, "the code page's own 0x80-0x9F characters are kept"},
        {u"\u0081\u008D", {}, -1, "the undefined bytes come back as the same control characters"},
        {u"Żółć Ωμέγα", {"Ż", "ł", "ć", "Ω", "μ", "έ", "γ", "α"}, 0, "Polish and Greek letters, ó kept"},
        {u"ab łł ł", {"ł"}, 3, "each character once"},
        {u"a😀", {"😀"}, 1, "a character beyond the first plane is one character, not two halves"},
        {u"a\xD83D", {"U+D83D"}, 1, "a lone surrogate"},
        {u"Jose\u0301", {"◌́"}, 4, "an accent typed apart from its letter"},
        {u"ab\u200Bc", {"U+200B"}, 2, "an invisible character is written out"},
        {u"a\u2003b", {"U+2003"}, 1, "so is a space the store lacks"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(StorableText::firstUnstorable(text), c.first) << c.why;
        // check returns one entry for each field that holds unstorable characters, so a Contato
        // holding only storable text yields an empty list.
        const QList<StorableText::Unstorable> found = StorableText::check(makeRecord({{F::Contato, text}}));
        if (c.unstorable.isEmpty()) {
            EXPECT_TRUE(found.isEmpty()) << c.why;
            continue;
        }
        ASSERT_EQ(found.size(), 1) << c.why;
        EXPECT_EQ(found[0].field, F::Contato) << c.why;
        EXPECT_EQ(found[0].characters, c.unstorable) << c.why;
    }
}

TEST(StorableText, AgreesWithWhatTheRecordStores)
{
    // Every character the check lets through comes back from the record's bytes as it was;
    // every one it names does not.
    for (char32_t c = 1; c < 0x3000; ++c) {
        if (QChar::isSurrogate(c))
            continue;
        const QString text = QString::fromUcs4(&c, 1);
        // Each character sits between two x's, so that space padding removed on decode cannot make
        // a changed character compare equal.
        const PhoneRecord stored
            = PhoneRecord::fromBytes(makeRecord({{F::Contato, u'x' + text + u'x'}}).toBytes());
        EXPECT_EQ(StorableText::isStorable(c), stored[F::Contato] == u'x' + text + u'x') << uint(c);
    }
}

TEST(StorableText, ListsOnlyTheFieldsThatNeedIt)
{
    // Only Cidade and Obs hold unstorable characters, and they are listed in field order. The CR
    // LF in Obs is storable and is not named.
    const PhoneRecord record = makeRecord({{F::Nome, QStringLiteral("Padaria São Jorge")},
        {F::Cidade, QStringLiteral("Łódź")}, {F::Obs, QStringLiteral("ligar\r\nΩ depois")}});
    const QList<StorableText::Unstorable> found = StorableText::check(record);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].field, F::Cidade);
    EXPECT_EQ(found[0].characters, (QStringList {"Ł", "ź"}));
    EXPECT_EQ(found[1].field, F::Obs);
    EXPECT_EQ(found[1].characters, QStringList {"Ω"});
}

} // namespace
