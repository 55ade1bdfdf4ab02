/*
 * Tests of PhoneListModel, which loads phone.dat into rows. Column 0 holds the record number,
 * column 1 the name and the other columns the remaining fields, all trimmed and given header
 * titles. load returns RecordCount, which is never below 1, and rows exist only for records whose
 * bytes are present. Header clicks flip the order and compare texts without regard to case or
 * accents, keeping equal texts in place.
 */
#include "phonebook/PhoneListModel.h"
#include "PhoneBookTestUtil.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

// Reads column c of every row in the model's current row order.
QStringList column(const PhoneListModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.text(r, c));
    return out;
}

TEST(PhoneListModel, ListsEveryRecordTrimmedInRecordOrder)
{
    TempAppDir dir;
    PhoneRecord full;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        full.fields[f] = QStringLiteral(" f%1 ").arg(f + 1);
    full[PhoneRecord::Nome] = QStringLiteral("  José Ç  ");
    dir.write("phone.dat", phoneDat({contact("ANA", "1111"), full, PhoneRecord()}));
    PhoneListModel model;
    EXPECT_EQ(model.load(dir.file("phone.dat")), 3);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 21);
    EXPECT_EQ(column(model, 0), QStringList({"1", "2", "3"}));
    EXPECT_EQ(column(model, 1), QStringList({"ANA", "José Ç", ""}));
    EXPECT_EQ(model.text(0, PhoneListModel::Tel1Column), "1111");
    for (int c = 2; c <= 20; ++c)
        EXPECT_EQ(model.text(1, c), QStringLiteral("f%1").arg(c));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Reg");
    EXPECT_EQ(model.headerData(10, Qt::Horizontal).toString(), "Obs1");
    EXPECT_EQ(model.headerData(14, Qt::Horizontal).toString(), "Tel 1");
    EXPECT_EQ(model.headerData(20, Qt::Horizontal).toString(), "Obs 2");
}

TEST(PhoneListModel, EmptyOrCutFile)
{
    TempAppDir dir;
    dir.write("phone.dat", "");
    PhoneListModel model;
    // An empty or missing file returns the minimum count of 1 but lists no rows.
    EXPECT_EQ(model.load(dir.file("phone.dat")), 1) << "RecordCount is at least 1";
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.load(dir.file("nao-existe.dat")), 1);
    EXPECT_EQ(model.rowCount(), 0);
    // 1064 + 480 = 1544 bytes is about 1.45 records, which rounds down to one row.
    dir.write("phone.dat", phoneDat({contact("ANA"), contact("BIA", "2222")}).left(1064 + 480));
    EXPECT_EQ(model.load(dir.file("phone.dat")), 1) << "1.45 records round to 1";
    EXPECT_EQ(model.rowCount(), 1);
    dir.write("phone.dat",
        phoneDat({contact("ANA"), makeRecord({{PhoneRecord::Nome, "BIA"}, {PhoneRecord::Obs, "nota longa"}})})
            .left(1064 + 570));
    // 1064 + 570 = 1634 bytes is about 1.54 records, which rounds up to two rows; the second row
    // is built from the bytes of BIA that are there.
    EXPECT_EQ(model.load(dir.file("phone.dat")), 2) << "1.54 records round to 2";
    EXPECT_EQ(column(model, 1), QStringList({"ANA", "BIA"}));
    EXPECT_EQ(model.text(1, 20), "nota l") << "the bytes that are there";
}

TEST(PhoneListModel, HeaderClicksReverseTheOrderAndCompareTexts)
{
    TempAppDir dir;
    QByteArray bytes;
    const QStringList names
        = {"bruno", "Ana", "Élida", "carla", "ana", "Zeca", "Dora", "Fábio", "Gil", "Hugo", "Ivo"};
    for (const QString &n : names)
        bytes += contact(n).toBytes();
    dir.write("phone.dat", bytes);
    PhoneListModel model;
    model.load(dir.file("phone.dat"));

    model.ListView1_ColumnClick(1); // the first click reverses the initial ascending order
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(column(model, 1).first(), "Zeca");
    model.ListView1_ColumnClick(1);
    EXPECT_EQ(column(model, 1),
        QStringList({"Ana", "ana", "bruno", "carla", "Dora", "Élida", "Fábio", "Gil", "Hugo", "Ivo", "Zeca"}))
        << "case and accents do not split the alphabet; equal texts keep their order";
    model.ListView1_ColumnClick(0); // another header: the order opposite to the previous one
    EXPECT_EQ(model.sortOrder(), Qt::DescendingOrder);
    // As text, "9" sorts above "2", and "2" sorts above "11", "10" and "1".
    EXPECT_EQ(column(model, 0), QStringList({"9", "8", "7", "6", "5", "4", "3", "2", "11", "10", "1"}))
        << "Reg sorts as text";
    // recordAt gives the record number shown at a row, which stays 9 after sorting.
    EXPECT_EQ(model.recordAt(0), 9);
}

} // namespace
