// A call log opened with the program's own phone book, as the main window wires them.
#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "settings/DeskSettings.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

QByteArray callLines(int count, const QString &number, const QString &fileName = QStringLiteral("-"))
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes
            += CallLogRecord {"R", "1", "ND", "ND", number, "05-Dez", "14:07", "00:00:10", fileName}.toLine();
    return bytes;
}

// The loader as the program wires it to its phone book.
struct Opened {
    explicit Opened(PhoneBook &book)
        : loader(model, state, settings, prompter, book.nameLookup(), QString())
    {
        loader.setUncertainAnswer([&book] { return book.lastLookupUncertain(); });
    }
    CallListModel model;
    CallLogState state;
    LiveSettings settings;
    ScriptedPrompter prompter;
    CallLogLoader loader;
};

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

// A large file names each number many times, and its names are kept while it is read; a
// rebuild on the worker thread, taken into use by the first lookup after it, must end that.
TEST(CallLogNames, BackgroundRebuildDuringTheOpen)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1133334444")}));
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.GeraRef());
    dir.write("calls.idc", callLines(5000, "1133334444"));

    Opened o(book);
    ASSERT_TRUE(o.loader.open(dir.file("calls.idc")));
    const int before = o.model.rowCount();
    ASSERT_GT(before, 0);
    ASSERT_LT(before, 5000);
    ASSERT_TRUE(book.saveRecord(1, contact("ANA SOUZA", "1133334444")));
    o.loader.finish();

    ASSERT_EQ(o.model.rowCount(), 5000);
    EXPECT_EQ(o.model.text(before - 1, CallListModel::Nome), "ANA");
    EXPECT_EQ(o.model.text(before, CallListModel::Nome), "ANA SOUZA");
    EXPECT_EQ(o.model.text(4999, CallListModel::Nome), "ANA SOUZA");
}

// Under "Comparar DDD" the "?" belongs to the number, not to the contact: one contact is named
// for sure by one number and by the 8-digit rule alone by another, row after row. Switching
// the setting off while the file is read gives the 8-digit names, unmarked, from then on.
TEST(CallLogNames, AreaCodeMarksPerNumberAndTheSettingChangedDuringTheOpen)
{
    TempAppDir dir;
    dir.write("phone.dat",
        phoneDat({contact("LOJA CURITIBA", "4133334444"), contact("ANA CELULAR", "11 93333-4444"),
            contact("VIZINHO", "55556666")}));
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.GeraRef());
    DeskSettings desk;
    desk.compareAreaCode = true;
    book.followDeskSettings(&desk);

    const struct {
        const char *number;
        const char *on; // as shown with "Comparar DDD"
        const char *off;
    } cases[] = {
        {"4133334444", "LOJA CURITIBA", "LOJA CURITIBA"},
        {"1133334444", "LOJA CURITIBA ?", "LOJA CURITIBA"}, // another area code
        {"11933334444", "ANA CELULAR", "LOJA CURITIBA"},
        {"1155556666", "VIZINHO", "VIZINHO"}, // stored without area code
        {"1177778888", "ARQUIVO", "ARQUIVO"}, // not in the phone book: the file's own name
    };
    const int count = int(std::size(cases));
    const int rounds = 800;
    QByteArray bytes;
    for (int r = 0; r < rounds; ++r)
        for (const auto &c : cases)
            bytes += callLines(1, c.number, "ARQUIVO");
    dir.write("calls.idc", bytes);

    Opened o(book);
    ASSERT_TRUE(o.loader.open(dir.file("calls.idc")));
    const int before = o.model.rowCount();
    ASSERT_GT(before, 2 * count);
    ASSERT_LT(before, rounds * count);
    desk.compareAreaCode = false;
    o.loader.finish();

    ASSERT_EQ(o.model.rowCount(), rounds * count);
    for (int row = 0; row < rounds * count; ++row) {
        const auto &c = cases[row % count];
        ASSERT_EQ(
            o.model.data(o.model.index(row, CallListModel::Nome)).toString(), row < before ? c.on : c.off)
            << "row " << row << ", number " << c.number;
    }
}

// Rows read from a large file go into the list as it grows eightfold, so most of the time many
// are read and not shown yet. A header click and a live call in that time act on the shown rows
// only; every row read is named by its own number and shown once when the file ends.
TEST(CallLogNames, ASortAndALiveCallWhileRowsWaitToBeShown)
{
    TempAppDir dir;
    dir.write("phone.dat", phoneDat({contact("ANA", "1133334444")}));
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.GeraRef());
    const int records = 30000;
    QByteArray bytes;
    for (int i = 0; i < records; ++i) {
        const QString number = i % 3 == 0 ? QStringLiteral("1133334444") : QString::number(1200000000 + i);
        bytes += CallLogRecord {"R", "1", "ND", "ND", number, "05-Dez", "14:07", "00:00:10", "-"}.toLine();
    }
    dir.write("calls.idc", bytes);

    Opened o(book);
    o.loader.setBatchMillis(1);
    ASSERT_TRUE(o.loader.open(dir.file("calls.idc")));
    while (o.loader.isLoading() && o.model.stagedCount() == 0)
        o.loader.readBatch();
    ASSERT_TRUE(o.loader.isLoading());
    const int shown = o.model.rowCount();
    ASSERT_GT(o.model.stagedCount(), 0);

    o.model.ListView1_ColumnClick(CallListModel::Telefone);
    EXPECT_EQ(o.model.rowCount(), shown);
    o.model.Report({"R", "2", "", "", "1177778888", "05-Dez", "15:00", "--:--:--", "BETO"});
    ASSERT_EQ(o.model.rowCount(), shown + 1);
    EXPECT_EQ(o.model.text(0, CallListModel::Nome), "BETO");
    o.loader.finish();

    ASSERT_EQ(o.model.rowCount(), records + 1);
    QList<bool> seen(records, false);
    for (int r = 0; r < o.model.rowCount(); ++r) {
        bool numeric = false;
        const int i = o.model.text(r, CallListModel::Label).toInt(&numeric) - 1001;
        if (!numeric) {
            EXPECT_EQ(o.model.text(r, CallListModel::Nome), "BETO");
            continue;
        }
        ASSERT_TRUE(i >= 0 && i < records && !seen[i]) << "row " << r;
        seen[i] = true;
        const bool ana = i % 3 == 0;
        EXPECT_EQ(o.model.text(r, CallListModel::Telefone),
            ana ? QStringLiteral("1133334444") : QString::number(1200000000 + i));
        EXPECT_EQ(o.model.text(r, CallListModel::Nome), ana ? "ANA" : "-") << "row " << r;
    }
}

// The list shares the phone book's names rather than copying them. What it showed stays when
// the phone book changes afterwards; a contact named "-" leaves the file's own name; a sort by
// name ranks the phone book's names with the list's own (a live call's); the next open shows
// the new names.
TEST(CallLogNames, SharedNamesStayAsShownWhenThePhoneBookChangesLater)
{
    TempAppDir dir;
    dir.write("phone.dat",
        phoneDat({contact("ANA", "1133334444"), contact("-", "1155556666"), contact("CARLA", "1177770000")}));
    PhoneBook book(dir.path());
    book.open();
    ASSERT_TRUE(book.GeraRef());
    dir.write("calls.idc",
        callLines(1, "1133334444") + callLines(1, "1155556666", "JOAO") + callLines(1, "1177770000")
            + callLines(1, "1199990000", "ZE"));

    Opened o(book);
    ASSERT_TRUE(o.loader.open(dir.file("calls.idc")));
    o.loader.finish();
    const QStringList read {"ANA", "JOAO", "CARLA", "ZE"};
    auto names = [&o] {
        QStringList out;
        for (int r = 0; r < o.model.rowCount(); ++r)
            out << o.model.text(r, CallListModel::Nome);
        return out;
    };
    EXPECT_EQ(names(), read);
    EXPECT_FALSE(o.model.uncertainName(0));

    ASSERT_TRUE(book.saveRecord(1, contact("ANA SOUZA", "1133334444")));
    ASSERT_TRUE(book.GeraRef());
    ASSERT_EQ(book.lookupName("1133334444"), "ANA SOUZA");
    EXPECT_EQ(names(), read);

    o.model.Report({"R", "2", "", "", "1188880000", "05-Dez", "15:00", "--:--:--", "BETO"});
    o.model.sort(CallListModel::Nome, Qt::AscendingOrder);
    EXPECT_EQ(names(), (QStringList {"ANA", "BETO", "CARLA", "JOAO", "ZE"}));
    o.model.sort(CallListModel::Nome, Qt::DescendingOrder);
    EXPECT_EQ(names(), (QStringList {"ZE", "JOAO", "CARLA", "BETO", "ANA"}));

    ASSERT_TRUE(o.loader.open(dir.file("calls.idc")));
    o.loader.finish();
    EXPECT_EQ(names(), (QStringList {"ANA SOUZA", "JOAO", "CARLA", "ZE"}));
}
