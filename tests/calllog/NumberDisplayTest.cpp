#include "calllog/CallListDestination.h"
#include "calllog/CallListModel.h"
#include "calllog/DailyLog.h"
#include "calllog/DailyLogDestination.h"
#include "common/Clock.h"
#include "settings/DeskSettings.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

QString shown(const CallListModel &m, int row, int column)
{
    return m.data(m.index(row, column), Qt::DisplayRole).toString();
}

// The list shows numbers as people write them while the setting is on, and what the device
// sent otherwise; text() (copies, printouts' raw data, sorting) always keeps what was sent.
TEST(CallListNumberDisplay, FollowsTheSettingLiveAndKeepsTheDigits)
{
    CallListModel m;
    DeskSettings desk;
    m.followDeskSettings(&desk);
    m.appendRows({{"1001", "R", "1", "11987654321", "Ana", "05-Dez", "14:07", "--:--:--"},
        {"1002", "R", "1", "08001234567", "-", "05-Dez", "14:08", "--:--:--"},
        {"1003", "R", "1", "2244", "-", "05-Dez", "14:09", "--:--:--"}});

    EXPECT_EQ(shown(m, 0, CallListModel::Telefone), u"(11) 98765-4321");
    EXPECT_EQ(shown(m, 1, CallListModel::Telefone), u"0800 123 4567");
    EXPECT_EQ(shown(m, 2, CallListModel::Telefone), u"2244");
    EXPECT_EQ(m.text(0, CallListModel::Telefone), u"11987654321");

    int repaints = 0;
    QObject::connect(
        &m, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
            ++repaints;
            EXPECT_EQ(from.row(), 0);
            EXPECT_EQ(to.row(), 2);
            EXPECT_EQ(from.column(), CallListModel::Telefone);
        });
    desk.formatNumbers = false;
    m.deskSettingsChanged();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(shown(m, 0, CallListModel::Telefone), u"11987654321");

    // Sorting compares the digits, not the display: "0800..." first.
    desk.formatNumbers = true;
    m.sort(CallListModel::Telefone, Qt::AscendingOrder);
    EXPECT_EQ(m.text(0, CallListModel::Telefone), u"08001234567");
    EXPECT_EQ(m.text(2, CallListModel::Telefone), u"2244");
}

// A name found by the last 8 digits alone is marked in the list only: the daily log gets the
// same line as always.
TEST(CallListNumberDisplay, UncertainNameMarkedOnScreenNeverInTheLog)
{
    TempAppDir dir;
    FixedClock clock(QDateTime(QDate(2026, 12, 5), QTime(14, 7)));
    CallListModel m;
    DailyLog log(dir.path(), clock);
    CallListDestination toList(m);
    DailyLogDestination toLog(log);

    CallEvent call;
    call.record = {"R", "3", "", "", "1133334444", "05-Dez", "14:07", "--:--:--", "LOJA CURITIBA"};
    call.phoneRecord = 1;
    call.uncertainName = true;
    ASSERT_TRUE(toList.deliver(call));
    ASSERT_TRUE(toLog.deliver(call));
    call.uncertainName = false;
    call.record.name = "ANA";
    ASSERT_TRUE(toList.deliver(call));

    EXPECT_EQ(shown(m, 1, CallListModel::Nome), u"LOJA CURITIBA ?");
    EXPECT_TRUE(m.uncertainName(1));
    EXPECT_EQ(m.text(1, CallListModel::Nome), u"LOJA CURITIBA");
    EXPECT_EQ(shown(m, 0, CallListModel::Nome), u"ANA");
    EXPECT_FALSE(m.uncertainName(0));
    const QByteArray line = dir.read("log1205.idc");
    EXPECT_EQ(line,
        QByteArray(
            "\"R\",\"3\",\"\",\"\",\"1133334444\",\"05-Dez\",\"14:07\",\"--:--:--\",\"LOJA CURITIBA\"\r\n"));

    // Rows read from a file carry the mark the phone book's lookup gave.
    const QString name = QStringLiteral("BIA");
    CallListModel::FileRow fromFile {
        1001, "R", "2", "2133334444", "05-Dez", "14:09", "--:--:--", &name, "BIA"};
    fromFile.uncertain = true;
    m.stageFileRow(fromFile);
    m.commitStaged();
    EXPECT_EQ(shown(m, 2, CallListModel::Nome), u"BIA ?");
    EXPECT_EQ(m.text(2, CallListModel::Nome), u"BIA");
    // The mark stays with its row when the list is sorted.
    m.sort(CallListModel::Nome, Qt::DescendingOrder);
    EXPECT_EQ(shown(m, 0, CallListModel::Nome), u"LOJA CURITIBA ?");
    EXPECT_EQ(shown(m, 1, CallListModel::Nome), u"BIA ?");
    EXPECT_EQ(shown(m, 2, CallListModel::Nome), u"ANA");
}

} // namespace
