// Rows and records each way without a server: what is cleaned, cut and counted as bad.
#include "phonedb/ContactRowMapping.h"

#include "common/Cp1252.h"

#include <gtest/gtest.h>

namespace {

// A record of PhoneRecord::Size blanks, the padding every unset field holds.
QByteArray blankRecord()
{
    return QByteArray(PhoneRecord::Size, ' ');
}

// Writes only text.size() bytes at the field's offset and leaves the rest of the field blank; text
// must fit the field's width.
void put(QByteArray &record, PhoneRecord::Field field, const QByteArray &text)
{
    record.replace(PhoneRecord::Offsets[field], text.size(), text);
}

QByteArray fieldOf(const QByteArray &record, PhoneRecord::Field field)
{
    return record.mid(PhoneRecord::Offsets[field], PhoneRecord::Widths[field]);
}

// A whole field as stored: text, then blanks up to the field's width.
QByteArray padded(const QByteArray &text, PhoneRecord::Field field)
{
    return text + QByteArray(PhoneRecord::Widths[field] - text.size(), ' ');
}

TEST(ContactRowMapping, ValuesKeepLeadingBlanksAndDropControlCharactersButObsLineBreaks)
{
    QByteArray record = blankRecord();
    // Leading blanks stay, while the tab and the trailing control byte are dropped, giving "
    // ANAMARIA".
    put(record, PhoneRecord::Nome, "  ANA\tMARIA\x7F");
    // The bytes are read as Windows-1252, giving "ÇÃO".
    put(record, PhoneRecord::Contato, "\xC7\xC3O");
    // A line break outside Obs is dropped, so "11\n3333" becomes "113333".
    put(record, PhoneRecord::LFone1, "11\n3333");
    put(record, PhoneRecord::Obs, "linha\r\noutra\x01");
    const auto values = ContactRowMapping::valuesOf(record);
    EXPECT_EQ(values[PhoneRecord::Nome], "  ANAMARIA");
    EXPECT_EQ(values[PhoneRecord::Contato], QStringLiteral("ÇÃO"));
    EXPECT_EQ(values[PhoneRecord::LFone1], "113333");
    EXPECT_EQ(values[PhoneRecord::Obs], "linha\r\noutra");
    EXPECT_EQ(values[PhoneRecord::Cidade], "");

    // A cut record: the field cut through keeps what is there, the ones past the end are empty.
    const auto cut = ContactRowMapping::valuesOf(
        QByteArrayView(record).first(PhoneRecord::Offsets[PhoneRecord::Contato] + 2));
    EXPECT_EQ(cut[PhoneRecord::Nome], "  ANAMARIA");
    EXPECT_EQ(cut[PhoneRecord::Contato], QStringLiteral("ÇÃ"));
    EXPECT_EQ(cut[PhoneRecord::Obs], "");
}

TEST(ContactRowMapping, BytesOfACleanRowGiveItsValuesBack)
{
    QByteArray record = blankRecord();
    put(record, PhoneRecord::Nome, "  ANA");
    put(record, PhoneRecord::Uf, "PE");
    put(record, PhoneRecord::Obs, "a\r\nb");
    std::array<QVariant, PhoneRecord::FieldCount> row;
    const auto values = ContactRowMapping::valuesOf(record);
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        row[f] = values[f];
    // Starts true so the test sees bytesOf clear it for a clean row.
    bool bad = true;
    EXPECT_EQ(ContactRowMapping::bytesOf(row, &bad), record);
    EXPECT_FALSE(bad);
}

TEST(ContactRowMapping, BytesOfCountsEveryValueItHadToChange)
{
    struct Case {
        const char *why;
        PhoneRecord::Field field;
        QVariant value;
        QByteArray stored;
        bool bad;
    };
    const Case cases[] = {
        {"fits", PhoneRecord::Uf, QStringLiteral("PERN"), "PERN", false},
        {"Windows-1252", PhoneRecord::Contato, QStringLiteral("ÇÃO"), "\xC7\xC3O", false},
        {"obs keeps its line breaks", PhoneRecord::Obs, QStringLiteral("a\r\nb"), "a\r\nb", false},
        {"too wide: cut", PhoneRecord::Uf, QStringLiteral("PERNA"), "PERN", true},
        {"the euro sign is one byte", PhoneRecord::Uf, QStringLiteral("PER€"), "PER\x80", false},
        {"a control character", PhoneRecord::Nome, QStringLiteral("A\aB"), "AB", true},
        {"a line break outside obs", PhoneRecord::LFone1, QStringLiteral("11\r\n22"), "1122", true},
        {"NULL: empty", PhoneRecord::Nome, QVariant(), "", true},
    };
    for (const Case &c : cases) {
        std::array<QVariant, PhoneRecord::FieldCount> row;
        row.fill(QString());
        row[c.field] = c.value;
        // Starts at the opposite of the expected value, so the check shows that bytesOf sets the
        // flag either way rather than leaving it as it was.
        bool bad = !c.bad;
        const QByteArray bytes = ContactRowMapping::bytesOf(row, &bad);
        EXPECT_EQ(fieldOf(bytes, c.field), padded(c.stored, c.field)) << c.why;
        EXPECT_EQ(bad, c.bad) << c.why;
        // Whatever was cut or dropped, the record comes out at full PhoneRecord::Size.
        EXPECT_EQ(bytes.size(), PhoneRecord::Size) << c.why;
    }
}

} // namespace
