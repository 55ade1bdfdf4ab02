// A call log opened with the program's own phone book, as the main window wires them.
#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

QByteArray callLines(int count, const QString &number)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += CallLogRecord {"R", "1", "ND", "ND", number, "05-Dez", "14:07", "00:00:10", "-"}.toLine();
    return bytes;
}

} // namespace

// The list keeps each contact's name by the phone book's own string. A phone book rebuilt
// while a large file is still being read hands out new strings (and frees the old ones it
// alone held): the rows read before keep the old name, the rows after show the new one.
TEST(CallLogNames, PhoneBookRebuiltDuringTheOpen)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1133334444"), contact("BIA", "1155556666")}));
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.GeraRef());
    book.index().setRecheckInterval(std::chrono::milliseconds(0));

    const int records = 5000;
    QByteArray bytes = callLines(records / 2, "1133334444") + callLines(records / 2, "1155556666");
    dir.write("calls.idc", bytes);

    CallListModel model;
    CallLogState state;
    LiveSettings settings;
    ScriptedPrompter prompter;
    CallLogLoader loader(model, state, settings, prompter, book.nameLookup(), dir.path());
    ASSERT_TRUE(loader.open(dir.file("calls.idc")));
    const int before = model.rowCount();
    ASSERT_GT(before, 0);
    ASSERT_LT(before, records / 2);

    // Both contacts renamed, ANA's record now also holds BIA's old number first.
    book.saveRecord(1, contact("ANA SOUZA", "1155556666", "1133334444"));
    book.saveRecord(2, contact("BIA LIMA", "1155556666"));
    ASSERT_TRUE(book.GeraRef());
    loader.finish();

    ASSERT_EQ(model.rowCount(), records);
    EXPECT_EQ(model.text(0, CallListModel::Nome), "ANA");
    EXPECT_EQ(model.text(before - 1, CallListModel::Nome), "ANA");
    EXPECT_EQ(model.text(before, CallListModel::Nome), "ANA SOUZA");
    EXPECT_EQ(model.text(records - 1, CallListModel::Nome), "ANA SOUZA") << "first record wins";

    // Sorting by name tells the two texts apart, "ANA" before "ANA SOUZA".
    model.sort(CallListModel::Nome, Qt::AscendingOrder);
    EXPECT_EQ(model.text(0, CallListModel::Nome), "ANA");
    EXPECT_EQ(model.text(before, CallListModel::Nome), "ANA SOUZA");
}
