/*
 * Checks the model behind the call log list: its eight columns, how live reports enter at the top,
 * how sorting works and how rows keep their text. Rows come in three ways: whole rows through
 * appendRows, file rows staged one by one and committed together, and single live records through
 * Report, which inserts at row 0 and turns sorting off. Sorting compares text without case and
 * keeps equal rows in their prior order. The label column is the exception: it orders by number,
 * with the live mark first. The tests read stored values through text() and rowTexts() and count
 * insert and reset signals.
 */
#include "calllog/CallListModel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ModelSignals.h"

namespace {

using Row = CallListModel::Row;

// Reads through text(), the stored value. The display role can differ, as the loader tests show
// with the uncertain-name mark.
QStringList column(const CallListModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(m.text(r, c));
    return out;
}

// Builds a row in column order: label, type, line, number, name, date, time and duration. The
// label is the file label as text.
Row fileRow(int label, const QString &name, const QString &line = "1")
{
    return {QString::number(label), "R", line, "1133334444", name, "05-Dez", "14:07", "--:--:--"};
}

TEST(CallListModel, ColumnsCaptionsAndAlignments)
{
    CallListModel m;
    ModelSignals watch(m);
    const QStringList captions
        = {"", "Tip", "LT", "Telefone", "Nome", "Data", "Hora", QString::fromUtf8("Duração")};
    // Numbers align right, the label and names align left, and every other column is centred.
    const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignRight,
        Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter};
    ASSERT_EQ(m.columnCount(), 8);
    m.appendRows({fileRow(1001, "Ana")});
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(m.headerData(c, Qt::Horizontal).toString(), captions[c]);
        const auto a = m.data(m.index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Only the horizontal bits are compared, so any vertical flag in the role does not matter.
        EXPECT_EQ(a & Qt::AlignHorizontal_Mask, align[c]) << c;
    }
}

TEST(CallListModel, ReportInsertsALiveRowAtTheTopWithoutAReset)
{
    CallListModel m;
    ModelSignals watch(m);
    m.appendRows({fileRow(1001, "Ana"), fileRow(1002, "Bia")});
    m.sort(CallListModel::Nome, Qt::DescendingOrder);
    // Cleared so only the two reports' insertions are counted.
    watch.inserted.clear();

    // A report carries the log record's nine fields. Its row takes the first field as type, the
    // second as line, the fifth as number and the last as name, under a "---" label, as the
    // expected row below shows.
    m.Report({"R", "7", "", "", "1133334444", "05-Dez", "14:07", "--:--:--", "-"});
    m.Report({"E", "8", "", "", "2244", "05-Dez", "14:08", "--:--:--", "Zé"});

    // The first live row switches sorting off, so reports stay on top rather than being sorted in.
    EXPECT_FALSE(m.sortingEnabled());
    // Each report is one single-row insert at row 0, with no reset.
    EXPECT_EQ(watch.inserted, (QList<std::pair<int, int>> {{0, 0}, {0, 0}}));
    EXPECT_EQ(watch.resets, 0);
    EXPECT_EQ(m.rowTexts(1), (Row {"---", "R", "7", "1133334444", "-", "05-Dez", "14:07", "--:--:--"}));
    EXPECT_EQ(m.text(0, CallListModel::Nome), QString::fromUtf8("Zé"));
    // The rows sorted before keep the sorted order.
    EXPECT_EQ(column(m, CallListModel::Nome).mid(2), (QStringList {"Bia", "Ana"}));
}

// A desk that follows several stations marks each call with its station, after the live or
// late mark; the call's own fields stay as the log keeps them.
TEST(CallListModel, ReportMarksTheStationBesideTheLiveOrLateLabel)
{
    CallListModel m;
    const CallLogRecord call {"R", "2", "", "", "2133334444", "05-Dez", "14:07", "--:--:--", "-"};
    // Each report goes to the top, so the last one is row 0 and gets a plain "---". The one with
    // the third argument true gets "atrasada" plus its station. The first gets "---" plus its
    // station.
    m.Report(call, false, false, QStringLiteral("Filial Norte"));
    m.Report(call, false, true, QStringLiteral("Matriz"));
    m.Report(call);
    // Only the Label column shows the station; rowTexts(2) shows the other fields as given.
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"---", "atrasada Matriz", "--- Filial Norte"}));
    EXPECT_EQ(m.rowTexts(2),
        (Row {"--- Filial Norte", "R", "2", "2133334444", "-", "05-Dez", "14:07", "--:--:--"}));
}

TEST(CallListModel, HeaderClickReversesTheOrderEachTime)
{
    CallListModel m;
    ModelSignals watch(m);
    m.appendRows({fileRow(1001, "bia"), fileRow(1002, "Ana"), fileRow(1003, "Caio"), fileRow(1004, "ana")});
    // Label ascending, then a persistent index on Caio at row 2 to watch it follow each sort.
    m.sort(CallListModel::Label, Qt::AscendingOrder); // as a file read leaves it
    const QPersistentModelIndex caio = m.index(2, CallListModel::Nome);

    // A click on a new column reverses the current order, ascending to descending. Equal names Ana
    // and ana keep their prior order.
    m.ListView1_ColumnClick(CallListModel::Nome);
    EXPECT_EQ(m.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(column(m, CallListModel::Nome), (QStringList {"Caio", "bia", "Ana", "ana"}));
    EXPECT_EQ(caio.row(), 0);

    // The same column clicked again flips to ascending, and the persistent index follows Caio to
    // row 3.
    m.ListView1_ColumnClick(CallListModel::Nome);
    // Letter case is ignored; equal names keep their order.
    EXPECT_EQ(column(m, CallListModel::Nome), (QStringList {"Ana", "ana", "bia", "Caio"}));
    EXPECT_EQ(caio.row(), 3);
    EXPECT_TRUE(m.sortingEnabled());

    // Back on the label column the click again flips the current order, so labels come out
    // descending.
    m.ListView1_ColumnClick(CallListModel::Label);
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"1004", "1003", "1002", "1001"}));
}

// Names are kept once per string the rows were given: a caller that frees or changes its
// strings between rows, or gives equal texts as separate strings, still sees each row's own
// name, and equal texts sort together whatever string they came in.
TEST(CallListModel, EachRowKeepsTheNameItWasGiven)
{
    CallListModel m;
    QList<Row> rows;
    QStringList expected;
    // Rows with i % 3 == 0 get one of seven repeated names; the other rows take reused. Its first
    // letter changes after each i % 3 == 1 row, so every i % 3 == 2 row gets a different text from
    // the row before. Each expected name is recorded before that change.
    QString reused = QStringLiteral("CAIO");
    for (int i = 0; i < 2000; ++i) {
        const QString name = i % 3 == 0 ? QStringLiteral("Nome %1").arg(i % 7) : reused;
        rows.append(fileRow(1001 + i, name));
        expected.append(name);
        if (i % 3 == 1)
            reused[0] = QChar(u'A' + i % 26); // the caller changes its copy
        if (i % 500 == 499) {
            // Appended in four batches of 500, with the caller's list cleared after each.
            m.appendRows(rows); // and drops its strings between batches
            rows.clear();
        }
    }
    EXPECT_EQ(column(m, CallListModel::Nome), expected);
    m.sort(CallListModel::Nome, Qt::AscendingOrder);
    QStringList sorted = expected;
    // The expected order is a stable, case-insensitive sort of the names as given.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(column(m, CallListModel::Nome), sorted);
    // After clear, a new row must not pick up any name kept from before.
    m.clear();
    m.appendRows({fileRow(1, "ZECA")});
    EXPECT_EQ(m.text(0, CallListModel::Nome), "ZECA");
}

TEST(CallListModel, ANumberJustAddedToThePhoneBookNamesAllItsRows)
{
    CallListModel m;
    m.appendRows({{"1001", "R", "1", "1177778888", "-", "05-Dez", "14:07", "--:--:--"},
        {"1002", "R", "1", "1199990000", "-", "05-Dez", "14:08", "--:--:--"},
        {"1003", "E", "2", "1177778888", "-", "05-Dez", "14:09", "--:--:--"},
        {"1004", "R", "1", "11777788889", "-", "05-Dez", "14:10", "--:--:--"}});
    // The true argument marks the report's name uncertain. The report lands at row 0, ahead of the
    // four file rows.
    m.Report(CallLogRecord {"R", "3", "", "", "1177778888", "05-Dez", "14:11", "--:--:--", "Outra"}, true);
    ASSERT_TRUE(m.uncertainName(0));
    QList<QModelIndex> changed; // the top-left of each dataChanged
    QObject::connect(&m, &QAbstractItemModel::dataChanged,
        [&changed](const QModelIndex &topLeft, const QModelIndex &) { changed.append(topLeft); });
    // The spaces around the number are ignored. Three rows match exactly (the report, 1001 and
    // 1003), while 1004, with one more digit, is left alone; the return value is that count.
    EXPECT_EQ(m.renameNumber(QStringLiteral(" 1177778888 "), QStringLiteral("Carla Dias")), 3);
    EXPECT_EQ(
        column(m, CallListModel::Nome), (QStringList {"Carla Dias", "Carla Dias", "-", "Carla Dias", "-"}));
    // Renaming clears the uncertain mark on the renamed live row.
    EXPECT_FALSE(m.uncertainName(0)) << "the contact holds the number itself";
    // All three changes arrive in one dataChanged whose top-left is in the name column.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].column(), int(CallListModel::Nome));
    // A number found in no row, or an empty one, renames nothing and returns 0.
    EXPECT_EQ(m.renameNumber(QStringLiteral("1155556666"), QStringLiteral("Ninguém")), 0);
    EXPECT_EQ(m.renameNumber(QString(), QStringLiteral("Ninguém")), 0);

    // Sorted by name, "-" comes before "Carla Dias". Renaming the 1199990000 row to Ana re-sorts
    // it right after the one remaining "-" row, the 1004 number.
    m.sort(CallListModel::Nome, Qt::AscendingOrder);
    m.renameNumber(QStringLiteral("1199990000"), QStringLiteral("Ana"));
    EXPECT_EQ(m.text(0, CallListModel::Nome), QStringLiteral("-")) << "re-sorted by the new name";
    EXPECT_EQ(m.text(1, CallListModel::Nome), QStringLiteral("Ana"));
}

TEST(CallListModel, ShortColumnsSortAsTextIgnoringCase)
{
    CallListModel m;
    m.appendRows({{"1001", "r", "2", "1", "x", "05-Dez", "14:07", "--:--:--"},
        {"1002", "E", "10", "2", "x", "05-Dez", "14:07", "--:--:--"},
        {"1003", "R", "1", "3", "x", "05-Dez", "14:07", "--:--:--"},
        {"1004", "e", "2", "4", "x", "05-Dez", "14:07", "--:--:--"}});
    // Line numbers compare as text, so "10" sorts between "1" and "2".
    m.sort(CallListModel::LT, Qt::AscendingOrder);
    // Line numbers are texts here: "10" comes before "2".
    EXPECT_EQ(column(m, CallListModel::LT), (QStringList {"1", "10", "2", "2"}));
    // Stability is relative to the order the LT sort left: E and e come out as numbers 2 then 4,
    // and R and r as 3 then 1.
    m.sort(CallListModel::Tip, Qt::AscendingOrder);
    // "E" and "e" are equal and keep their order, as do "R" and "r".
    EXPECT_EQ(column(m, CallListModel::Telefone), (QStringList {"2", "4", "3", "1"}));
    // Descending keeps equal letters in that same order rather than reversing them.
    m.sort(CallListModel::Tip, Qt::DescendingOrder);
    EXPECT_EQ(column(m, CallListModel::Telefone), (QStringList {"3", "1", "2", "4"}));
}

// Numbers are kept a byte a character while they fit Latin-1 and a size byte; one that does
// not (a file's byte 0x80 is the euro sign, or 300 digits) keeps its characters all the same,
// and a sort by number orders the two kinds together as text, ignoring case.
TEST(CallListModel, NumbersKeepEveryCharacterAndSortTogether)
{
    CallListModel m;
    const QString euro = QString(QChar(0x20AC));
    m.appendRows({{"1001", "R", "1", "ABD", "x", "05-Dez", "14:07", "--:--:--"},
        {"1002", "R", "1", QString::fromUtf8("ÁBC1"), "x", "05-Dez", "14:07", "--:--:--"}});
    const QByteArray euroBytes("\x80");
    const QByteArray longNumber(300, '9');
    for (const QByteArray &number : {euroBytes + "12", QByteArray("12\xE9"), QByteArray("abc"), longNumber}) {
        CallListModel::FileRow row {
            1003 + int(m.rowCount()), "R", "1", number, "05-Dez", "14:07", "--:--:--"};
        // The file row's name is set apart from its other fields, here to "-".
        row.fileName = "-";
        m.stageFileRow(row);
    }
    // Committing puts the staged rows after the two appended ones, as the expected column shows.
    m.commitStaged();
    // A live number with a character outside Latin-1 goes to the top, row 0.
    m.Report({"R", "2", "", "", "0800-" + euro, "05-Dez", "15:00", "--:--:--", "-"});

    QStringList numbers {"0800-" + euro, "ABD", QString::fromUtf8("ÁBC1"), euro + "12",
        QString::fromUtf8("12é"), "abc", QString::fromLatin1(longNumber)};
    EXPECT_EQ(column(m, CallListModel::Telefone), numbers);
    m.sort(CallListModel::Telefone, Qt::AscendingOrder);
    // The expectation is a stable, case-insensitive sort over the characters, whichever form each
    // number is kept in.
    std::stable_sort(numbers.begin(), numbers.end(),
        [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(column(m, CallListModel::Telefone), numbers);
    // Digits sort first, and the euro sign, far above Latin-1, sorts last.
    EXPECT_EQ(numbers.first(), "0800-" + euro);
    EXPECT_EQ(numbers.last(), euro + "12");
}

TEST(CallListModel, LabelsPastFourDigitsStillSortInFileOrder)
{
    CallListModel m;
    QList<Row> rows;
    // Labels are given out of order, some past four digits; a plain text comparison would put
    // 10000 before 9999.
    for (int label : {10001, 9999, 1001, 10000})
        rows.append(fileRow(label, "x"));
    // A live-style "---" label sorts before every numbered one.
    rows.append(Row {"---", "R", "1", "5", "-", "05-Dez", "14:07", "--:--:--"});
    m.appendRows(rows);
    m.sort(CallListModel::Label, Qt::AscendingOrder);
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"---", "1001", "9999", "10000", "10001"}));
}

// File rows staged in label order skip the sort when the file ends; whatever changes that
// order must bring the sort back.
TEST(CallListModel, LabelOrderHoldsAfterEveryChangeOfTheRows)
{
    // Stages rows whose numbers are seven times their labels, so number order matches label order,
    // then commits them in one go.
    const auto stage = [](CallListModel &m, std::initializer_list<int> labels) {
        for (int label : labels) {
            const QByteArray number = QByteArray::number(label * 7);
            CallListModel::FileRow row {label, "R", "1", number, "05-Dez", "14:07", "--:--:--"};
            row.fileName = "-";
            m.stageFileRow(row);
        }
        m.commitStaged();
    };
    CallListModel m;
    stage(m, {1001, 1002, 1003});
    // Numbers 7021, 7014 and 7007 descending reverse the label order, and the label sort after it
    // must restore that order.
    m.sort(CallListModel::Telefone, Qt::DescendingOrder);
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"1003", "1002", "1001"}));
    m.sort(CallListModel::Label, Qt::AscendingOrder);
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"1001", "1002", "1003"}));

    m.clear();
    stage(m, {1001, 1002, 1003});
    // A row inserted at the top with a higher label still ends up last in label order.
    m.insertTopRows({fileRow(2000, "x")});
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"1001", "1002", "1003", "2000"}));

    m.clear();
    // With sorting off, rows are staged out of label order (1002 before 1001), and the label sort
    // must reorder them.
    m.setSortingEnabled(false);
    stage(m, {1002, 1001});
    m.sort(CallListModel::Label, Qt::AscendingOrder);
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"1001", "1002"}));
    // The same holds for rows appended with sorting off.
    m.setSortingEnabled(false);
    m.appendRows({fileRow(1000, "x")});
    m.sort(CallListModel::Label, Qt::AscendingOrder);
    EXPECT_EQ(column(m, CallListModel::Label), (QStringList {"1000", "1001", "1002"}));
}

TEST(CallListModel, LogoRowsAndClear)
{
    CallListModel m;
    ModelSignals watch(m);
    m.appendRows({fileRow(1001, "Ana")});
    // Adds two fixed rows labelled "1" above the existing row, giving three.
    m.insertMakerRows();
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.rowTexts(0), (Row {"1", " ", " ", "E-Mail:", "contato@korvane.com.br", " ", " ", " "}));
    EXPECT_EQ(m.rowTexts(1), (Row {"1", " ", " ", "KORVANE LTDA", "www.korvane.com.br", " ", " ", " "}));
    // Cleared while sorted by Tip: clear leaves no rows and turns sorting back on.
    m.sort(CallListModel::Tip, Qt::AscendingOrder);
    m.clear();
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_TRUE(m.sortingEnabled());
    m.appendRows({fileRow(1001, "Ana")});
    // A row appended after clear comes back exactly as given.
    EXPECT_EQ(m.rowTexts(0), fileRow(1001, "Ana"));
}

// DimColunas scales the base widths (those for "10") by size / 10. For example, "12" gives 560 ×
// 1.2 = 672 and "8" gives 448. Text that is not a number, or empty text, leaves the base widths.
TEST(CallListModel, DimColunasScalesTheBaseWidths)
{
    struct {
        const char *size;
        std::array<int, 8> widths;
    } const cases[] = {
        {"10", {560, 480, 440, 2200, 4500, 900, 740, 1050}},
        {"12", {672, 576, 528, 2640, 5400, 1080, 888, 1260}},
        {"8", {448, 384, 352, 1760, 3600, 720, 592, 840}},
        {"abc", {560, 480, 440, 2200, 4500, 900, 740, 1050}}, // not a number: base widths
        {"", {560, 480, 440, 2200, 4500, 900, 740, 1050}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DimColunas(c.size), c.widths) << c.size;
}

} // namespace
