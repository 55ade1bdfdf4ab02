/*
 * Tests of how PhoneBook keeps phone.dat on disk. A missing file is created empty and still counts
 * one blank record. A cut last record counts as a whole one, and a later save pads the gap with
 * spaces. Every rewrite through AtomicFileWriter leaves either the old file or the new one,
 * whether a write step fails or the process is killed part way. The fault hook applies to the
 * whole process, so each use clears it again, and the kill test forks so that only the child dies.
 */
#include "PhoneBookTestUtil.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBook.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(PhoneBookFile, MissingFileIsCreatedEmptyWithOneBlankRecord)
{
    TempAppDir dir;
    PhoneBook book(dir.path());
    ASSERT_TRUE(book.open());
    EXPECT_TRUE(dir.exists("phone.dat"));
    EXPECT_EQ(dir.read("phone.dat").size(), 0);
    // A zero-byte file still reports one record, and it is the current one.
    EXPECT_EQ(book.state.RecordCount, 1);
    EXPECT_EQ(book.state.CurrentRecord, 1);
    EXPECT_EQ(book.readRecord(1), PhoneRecord());

    ASSERT_TRUE(book.saveRecord(1, contact("ANA")));
    // Saving record 1 writes exactly one record's bytes, and the count stays at 1.
    EXPECT_EQ(dir.read("phone.dat").size(), PhoneRecord::Size);
    EXPECT_EQ(book.state.RecordCount, 1);
}

TEST(PhoneBookFile, AppendAfterACutLastRecordFillsTheGapWithSpaces)
{
    TempAppDir dir;
    // One and a half records count as 2; the next record starts at 2128, not at 1596.
    dir.write("phone.dat", phoneDat({contact("A"), contact("B")}).left(1596));
    PhoneBook book(dir.path());
    book.open();
    EXPECT_EQ(book.state.RecordCount, 2);
    ASSERT_TRUE(book.saveRecord(3, contact("C")));
    const QByteArray bytes = dir.read("phone.dat");
    // 3 * 1064 = 3192: record 3 was written at its own offset, not right after the cut data.
    ASSERT_EQ(bytes.size(), 3192);
    // The 532 bytes from 1596 to 2128 that the cut record lacked are filled with spaces.
    EXPECT_EQ(bytes.mid(1596, 532), QByteArray(532, ' '));
    EXPECT_EQ(book.readRecord(3)[PhoneRecord::Nome], "C");
}

TEST(PhoneBookFile, AFailedReplacementLeavesTheOldFileAndReportsIt)
{
    const QByteArray original = phoneDat({contact("A"), contact("B"), contact("C")});
    // Each failing step gets a fresh folder and book, so one failure cannot leak into the next
    // case.
    for (AtomicFileWriter::Step failAt :
        {AtomicFileWriter::Step::Open, AtomicFileWriter::Step::Write, AtomicFileWriter::Step::Commit}) {
        TempAppDir dir;
        dir.write("phone.dat", original);
        PhoneBook book(dir.path());
        book.open();
        // The hook approves every step except failAt, so the writer fails at exactly that step.
        AtomicFileWriter::setFaultHook([failAt](AtomicFileWriter::Step s) { return s != failAt; });
        EXPECT_FALSE(book.deleteRecord(2));
        EXPECT_FALSE(book.restore(QByteArray(PhoneRecord::Size, 'x')));
        AtomicFileWriter::setFaultHook({});
        EXPECT_FALSE(book.errorString().isEmpty());
        EXPECT_EQ(dir.read("phone.dat"), original);
        // The in-memory count also stays 3, although the refused restore held a single record.
        EXPECT_EQ(book.state.RecordCount, 3);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"phone.dat"})
            << "no temporary file left";
    }
}

// Runs op in a child process that kills itself with SIGKILL at the n-th write step; returns
// false when the operation finished before reaching that step.
bool killedAtStep(int n, const std::function<void()> &op)
{
    // Only the child installs the hook and dies, so the parent test process keeps running and
    // reads the outcome.
    const pid_t pid = fork();
    if (pid == 0) {
        int seen = 0;
        // The hook counts every write step the operation reaches and sends SIGKILL on the n-th
        // one, so nothing after that step runs.
        AtomicFileWriter::setFaultHook([&](AtomicFileWriter::Step) {
            if (++seen == n)
                ::kill(::getpid(), SIGKILL);
            return true;
        });
        op();
        // _exit ends the child without running the test framework's exit work a second time.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A kill shows up as WIFSIGNALED with SIGKILL; a normal _exit(0) means the operation completed
    // before step n.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(PhoneBookFile, KilledDuringDeleteRestoreOrImportLeavesOldOrNewFile)
{
    // Enough records that the writes come in several blocks.
    QByteArray original;
    // 2500 records make the writes come in several blocks, giving many distinct points at which
    // the child can be killed.
    for (int i = 0; i < 2500; ++i)
        original += contact(QStringLiteral("C%1").arg(i), QStringLiteral("5%1").arg(i, 7, 10, QChar(u'0')))
                        .toBytes();
    TempAppDir sourceDir;
    QByteArray importText = "Nome;Telefone\r\n";
    for (int i = 0; i < 3000; ++i)
        importText += QStringLiteral("N%1;;;;;;;;;;;;;1%1\r\n").arg(i).toLatin1();
    sourceDir.write("in.txt", importText);

    struct Op {
        const char *name;
        std::function<void(PhoneBook &)> run;
    };
    const Op ops[] = {
        {"delete", [](PhoneBook &b) { b.deleteRecord(7); }},
        {"restore", [](PhoneBook &b) { b.restore(QByteArray(5 * PhoneRecord::Size, 'r')); }},
        {"import", [&](PhoneBook &b) { b.importText(sourceDir.file("in.txt"), ";"); }},
        {"index", [](PhoneBook &b) { b.GeraRef(); }},
    };
    for (const Op &op : ops) {
        SCOPED_TRACE(op.name);
        // Expected result of the finished operation.
        TempAppDir done;
        done.write("phone.dat", original);
        {
            PhoneBook b(done.path());
            b.open();
            op.run(b);
        }
        const QByteArray after = done.read("phone.dat");
        const QByteArray indexAfter = done.read("index.tmp");
        int killedRuns = 0;
        // Each step number starts again from the original file and kills one step later, until an
        // operation completes before the kill.
        for (int step = 1;; ++step) {
            TempAppDir dir;
            dir.write("phone.dat", original);
            PhoneBook book(dir.path());
            book.open();
            if (!killedAtStep(step, [&] { op.run(book); }))
                break;
            ++killedRuns;
            const QByteArray now = dir.read("phone.dat");
            EXPECT_TRUE(now == original || now == after) << "step " << step << " size " << now.size();
            // index.tmp is either not there yet or the complete new one.
            EXPECT_TRUE(!dir.exists("index.tmp") || dir.read("index.tmp") == indexAfter) << "step " << step;
        }
        // At least three kill points per operation, so the intermediate states were really
        // exercised.
        EXPECT_GE(killedRuns, 3);
    }
}

} // namespace
