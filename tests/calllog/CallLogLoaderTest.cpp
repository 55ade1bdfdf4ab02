/*
 * Checks the loader that reads a call log file into the call list model: the permission check, the
 * open-file prompt, the parse into rows with names from a phone book lookup, and the state it
 * leaves behind. Large files are read in batches: open() shows the first rows at once and the load
 * goes on as events run. The tests also call finish() or readBatch() to move it along by hand, and
 * cancel() to stop it. Each test builds a fresh fixture in a temporary directory, with a scripted
 * prompter answering in place of dialogs.
 */
#include "calllog/CallLogLoader.h"

#include "calllog/CallListModel.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using Row = CallListModel::Row;

// Phone book of the tests: numbers ending in 33334444 belong to "Maria".
const QString &lookup(const QString &number)
{
    // Static, so the returned references stay valid after the function returns.
    static const QString maria = QStringLiteral("Maria");
    static const QString none = QStringLiteral("-");
    return number.endsWith(QStringLiteral("33334444")) ? maria : none;
}

// The loader is declared last because it binds to the other members, which are built in
// declaration order before it.
struct Fixture {
    TempAppDir dir;
    CallListModel model;
    CallLogState state;
    LiveSettings settings;
    ScriptedPrompter prompter;
    CallLogLoader loader {model, state, settings, prompter, lookup, dir.path()};
};

TEST(CallLogLoader, ReadsRowsInFileOrderWithNamesRefreshed)
{
    Fixture f;
    f.dir.write("three.idc", TempAppDir::fixture("calllog/three.idc"));
    // A live row from before the read. Only the three file rows are expected afterwards, so the
    // read replaces it.
    f.model.Report({"R", "1", "", "", "99", "05-Dez", "08:00", "--:--:--", "-"});
    // The path carries trailing spaces; the chosen file is expected without them.
    f.prompter.files.enqueue(f.dir.file("three.idc") + "  ");
    int finishedRows = -1;
    QObject::connect(&f.loader, &CallLogLoader::finished, [&](int rows) { finishedRows = rows; });

    f.loader.ReadCallLog();
    f.loader.finish();

    // Only the open dialog is shown, with this caption.
    ASSERT_EQ(f.prompter.shown.size(), 1);
    EXPECT_EQ(f.prompter.shown[0].kind, "open");
    EXPECT_EQ(f.prompter.shown[0].text, "Selecione o arquivo p/ processamento");
    EXPECT_EQ(f.state.ChosenFile, f.dir.file("three.idc"));
    EXPECT_EQ(f.state.RowCount, 3);
    EXPECT_EQ(finishedRows, 3);
    EXPECT_EQ(f.state.LogField3, "ND");
    ASSERT_EQ(f.model.rowCount(), 3);
    // 1133334444 ends in 33334444, so the lookup's "Maria" replaces the name the file held.
    EXPECT_EQ(
        f.model.rowTexts(0), (Row {"1001", "R", "11", "1133334444", "Maria", "05-Dez", "14:07", "00:01:10"}));
    // Not in the phone book: the stored name stays.
    EXPECT_EQ(
        f.model.rowTexts(1), (Row {"1002", "E", "2", "2244", "Loja Antiga", "05-Dez", "14:09", "00:00:30"}));
    EXPECT_EQ(f.model.rowTexts(2),
        (Row {"1003", "R", "40", "0800123456", "Fulano", "06-Dez", "09:00", "--:--:--"}));
    // After the read the list sorts by label ascending, which is file order.
    EXPECT_TRUE(f.model.sortingEnabled());
    EXPECT_EQ(f.model.sortColumn(), CallListModel::Label);
    EXPECT_EQ(f.model.sortOrder(), Qt::AscendingOrder);
    // The file is only read.
    EXPECT_EQ(f.dir.read("three.idc"), TempAppDir::fixture("calllog/three.idc"));

    // Clearing empties the rows and forgets the chosen file.
    f.loader.clearList();
    EXPECT_EQ(f.model.rowCount(), 0);
    EXPECT_TRUE(f.state.ChosenFile.isEmpty());
}

// A name the lookup found by the 8-digit rule alone is marked on screen; a row that keeps the
// file's own name is never marked.
TEST(CallLogLoader, RowsCarryTheLookupsUncertainMark)
{
    Fixture f;
    f.dir.write("three.idc", TempAppDir::fixture("calllog/three.idc"));
    int asked = 0;
    // Counts how often the loader asks. With three rows it is asked once, and only row 0 gets the
    // uncertain mark.
    f.loader.setUncertainAnswer([&] {
        ++asked;
        return true;
    });
    f.prompter.files.enqueue(f.dir.file("three.idc"));
    f.loader.ReadCallLog();
    f.loader.finish();
    ASSERT_EQ(f.model.rowCount(), 3);
    EXPECT_EQ(asked, 1);
    // The display role adds " ?" to the uncertain name, while text() keeps the bare name.
    EXPECT_EQ(f.model.data(f.model.index(0, CallListModel::Nome)).toString(), "Maria ?");
    EXPECT_EQ(f.model.text(0, CallListModel::Nome), "Maria");
    EXPECT_FALSE(f.model.uncertainName(1));
    EXPECT_EQ(f.model.data(f.model.index(1, CallListModel::Nome)).toString(), "Loja Antiga");
}

TEST(CallLogLoader, RefusalsCancelAndUnreadableFile)
{
    Fixture f;
    f.model.Report({"R", "1", "", "", "99", "05-Dez", "08:00", "--:--:--", "-"});

    // Junior is refused, and the exclamation message is the only prompt, with no open dialog.
    f.settings.CbUser = "Junior";
    f.loader.ReadCallLog();
    ASSERT_EQ(f.prompter.shown.size(), 1);
    EXPECT_EQ(f.prompter.shown[0].text, QString::fromUtf8("Usuário sem permissão para executar essa tarefa"));
    EXPECT_EQ(f.prompter.shown[0].icon, Prompter::Icon::Exclamation);

    // Cancelling the dialog leaves the list as it was.
    f.settings.CbUser = "Senior";
    // Senior gets the open dialog. With no file queued in the prompter, nothing is read and the
    // earlier live row stays.
    f.loader.ReadCallLog();
    EXPECT_EQ(f.prompter.shown.last().kind, "open");
    EXPECT_EQ(f.model.rowCount(), 1);
    EXPECT_TRUE(f.state.ChosenFile.isEmpty());

    // A file that cannot be opened is said so and leaves no file chosen.
    EXPECT_FALSE(f.loader.open(f.dir.file("missing.idc")));
    EXPECT_TRUE(
        f.prompter.shown.last().text.startsWith(QString::fromUtf8("Não foi possível abrir o arquivo")));
    EXPECT_TRUE(f.state.ChosenFile.isEmpty());
}

TEST(CallLogLoader, ShortLastRecordKeepsThePreviousValues)
{
    Fixture f;
    // The second record stops after the number, so its date, time and duration carry over from the
    // record before. Its name carries over too, though 5555 has no phone book entry.
    f.dir.write("cut.idc",
        "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"00:01:10\",\"-\"\r\n"
        "\"E\",\"3\",\"ND\",\"ND\",\"5555\"");
    ASSERT_TRUE(f.loader.open(f.dir.file("cut.idc")));
    f.loader.finish();
    ASSERT_EQ(f.model.rowCount(), 2);
    EXPECT_EQ(f.model.rowTexts(1), (Row {"1002", "E", "3", "5555", "Maria", "05-Dez", "14:07", "00:01:10"}));
}

TEST(CallLogLoader, LargeFileShowsFirstRowsAtOnceAndTheRestInBatches)
{
    Fixture f;
    QByteArray bytes;
    // Labels start at 1001, so the last row's label is 1000 + records = 61000.
    const int records = 60000;
    for (int i = 0; i < records; ++i)
        bytes += CallLogRecord {"R", QString::number(i % 40 + 1), "ND", "ND", QString::number(1100000000 + i),
            "05-Dez", "14:07", "--:--:--", "-"}
                     .toLine();
    f.dir.write("big.idc", bytes);
    QList<qint64> progress;
    QObject::connect(
        &f.loader, &CallLogLoader::progress, [&](qint64 done, qint64) { progress.append(done); });
    bool finished = false;
    QObject::connect(&f.loader, &CallLogLoader::finished, [&] { finished = true; });
    // Each insertion costs the view a layout of every row: the list grows eightfold, not per
    // batch.
    int insertions = 0;
    QObject::connect(&f.model, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    // A short batch time, so the load takes many batches and sends several progress reports.
    f.loader.setBatchMillis(1);

    ASSERT_TRUE(f.loader.open(f.dir.file("big.idc")));
    // open() returns with some rows shown and the rest still to read.
    EXPECT_GT(f.model.rowCount(), 0);
    EXPECT_LT(f.model.rowCount(), records);
    EXPECT_TRUE(f.loader.isLoading());

    QElapsedTimer wait;
    wait.start();
    // Events are pumped until the finished signal, with one minute as the limit.
    while (!finished && wait.elapsed() < 60000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(finished);
    EXPECT_GT(progress.size(), 2);
    // Progress counts bytes, so the last report equals the file size.
    EXPECT_EQ(progress.last(), bytes.size());
    ASSERT_EQ(f.model.rowCount(), records);
    EXPECT_EQ(f.model.text(records - 1, CallListModel::Label), QString::number(1000 + records));
    EXPECT_EQ(f.model.text(records - 1, CallListModel::Telefone), QString::number(1100000000 + records - 1));
    EXPECT_LE(insertions, 3) << "2000, about 16000, then the rest";
}

TEST(CallLogLoader, StoppingALargeFileKeepsEveryRowReadSoFar)
{
    Fixture f;
    QByteArray bytes;
    for (int i = 0; i < 20000; ++i)
        bytes += CallLogRecord {"R", "1", "", "", QString::number(1100000000 + i), "05-Dez", "14:07",
            "--:--:--", "-"}
                     .toLine();
    f.dir.write("big.idc", bytes);
    f.loader.setBatchMillis(0); // about a thousand rows a batch
    ASSERT_TRUE(f.loader.open(f.dir.file("big.idc")));
    // Three batches are read by hand, without the event loop.
    for (int batch = 0; batch < 3 && f.loader.isLoading(); ++batch)
        f.loader.readBatch();
    ASSERT_TRUE(f.loader.isLoading()) << "the file is read in more batches than that";
    // Cancelling keeps the rows read so far: the model's count matches the state's count, and the
    // last label is 1000 plus that count.
    f.loader.cancel();
    EXPECT_EQ(f.model.rowCount(), f.state.RowCount);
    EXPECT_EQ(
        f.model.text(f.model.rowCount() - 1, CallListModel::Label), QString::number(1000 + f.state.RowCount));
}

TEST(CallLogLoader, ASortChosenWhileLoadingIsKeptWhenTheLoadEnds)
{
    Fixture f;
    QByteArray bytes;
    const int records = 20000;
    for (int i = 0; i < records; ++i)
        bytes += CallLogRecord {"R", QString::number(i % 40 + 1), "ND", "ND", QString::number(1100000000 + i),
            "05-Dez", "14:07", "--:--:--", "-"}
                     .toLine();
    f.dir.write("big.idc", bytes);
    f.loader.setBatchMillis(1);
    ASSERT_TRUE(f.loader.open(f.dir.file("big.idc")));
    ASSERT_TRUE(f.loader.isLoading());
    // A click on "Telefone" reverses the order the list had: descending.
    f.model.ListView1_ColumnClick(CallListModel::Telefone);
    ASSERT_EQ(f.model.sortOrder(), Qt::DescendingOrder);
    // Finishing keeps that choice rather than returning to label order, so the highest number
    // comes first.
    f.loader.finish();

    ASSERT_EQ(f.model.rowCount(), records);
    EXPECT_TRUE(f.model.sortingEnabled());
    EXPECT_EQ(f.model.sortColumn(), CallListModel::Telefone);
    EXPECT_EQ(f.model.sortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(f.model.text(0, CallListModel::Telefone), QString::number(1100000000 + records - 1));
    EXPECT_EQ(f.model.text(records - 1, CallListModel::Telefone), QString::number(1100000000));

    // Without a choice the file order comes back under its labels.
    ASSERT_TRUE(f.loader.open(f.dir.file("big.idc")));
    f.loader.finish();
    EXPECT_EQ(f.model.sortColumn(), CallListModel::Label);
    EXPECT_EQ(f.model.sortOrder(), Qt::AscendingOrder);
    EXPECT_EQ(f.model.text(0, CallListModel::Label), "1001");
}

} // namespace
