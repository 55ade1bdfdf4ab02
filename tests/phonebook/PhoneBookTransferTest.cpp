/*
 * Tests of PhoneBookTransfer, which runs backup, restore, export and import of phone.dat through
 * prompts and file dialogs, and of FileDialogState::SaveFiles. ScriptedPrompter hands out queued
 * file names, yes/no answers and text inputs in the order the code asks for them. It also records
 * every prompt and message shown, with its kind, text and icon. A test can therefore check both
 * what ends up on disk and the exact sequence of prompts. The fixture counts busy on and off
 * calls, and teardown requires them to balance.
 */
#include "phonebook/PhoneBookTransfer.h"
#include "PhoneBookTestUtil.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

namespace {

namespace M = PhoneBookMessages;

class Transfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.write("phone.dat", original);
        book.open();
        // Logs the current record each time the transfer asks for it to be shown, so a test can
        // check which record was displayed last.
        transfer.showCurrentRecord = [this] { shownRecords.append(book.state.CurrentRecord); };
        // The depth goes up on true and down on false, while busyCalls counts only the calls that
        // switch busy on.
        transfer.busy = [this](bool on) {
            busyDepth += on ? 1 : -1;
            busyCalls += on ? 1 : 0;
        };
    }
    // A busy mark left on would keep the wait cursor for good.
    void TearDown() override { EXPECT_EQ(busyDepth, 0); }
    // Three 1064-byte records, 3192 bytes in all, and only the first two have phones.
    const QByteArray original = phoneDat({contact("ANA", "1111"), contact("BIA", "2222"), contact("CAIO")});
    TempAppDir dir;
    TempAppDir elsewhere;
    PhoneBook book {dir.path()};
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    PhoneBookTransfer transfer {book, prompter, dialogs};
    QList<int> shownRecords;
    int busyDepth = 0;
    int busyCalls = 0;
};

TEST_F(Transfer, BackupThenRestoreGivesTheSameFileAndRebuildsTheIndex)
{
    // The name is typed without an extension; the saved file gets .dat added.
    prompter.files.enqueue(elsewhere.file("copia"));
    transfer.saveBackup();
    EXPECT_EQ(elsewhere.read("copia.dat"), original);
    // The one recorded entry is the save dialog itself, so nothing is shown after a successful
    // backup.
    EXPECT_TRUE(prompter.texts().size() == 1) << "no message after a backup";

    // Record 4 is added and made current, so the restore must set both the count and the current
    // record back.
    book.saveRecord(4, contact("DANI"));
    book.state.CurrentRecord = 4;
    prompter.answers.enqueue(true);
    prompter.files.enqueue(elsewhere.file("copia.dat"));
    transfer.restoreBackup();
    // shown[0] is the earlier save dialog, so the restore question is entry 1.
    EXPECT_EQ(prompter.shown[1].kind, "okcancel");
    EXPECT_EQ(prompter.shown[1].text, M::RestoreQuestion);
    EXPECT_EQ(dir.read("phone.dat"), original);
    EXPECT_EQ(book.state.RecordCount, 3);
    EXPECT_EQ(book.state.CurrentRecord, 1);
    EXPECT_EQ(shownRecords.last(), 1);
    // finish waits for the background index rebuild; index.tmp then holds 3 records of 154 bytes,
    // and BIA's 2222 is found.
    ASSERT_TRUE(book.indexUpdater().finish()) << "rebuilt in the background";
    EXPECT_EQ(dir.read("index.tmp").size(), 3 * 154);
    EXPECT_EQ(book.lookupName("2222"), "BIA");
}

// Restoring nothing would empty the phone book, and a cut file would lose its last contact:
// both are refused with the reason, and the phone book stays as it was.
TEST_F(Transfer, AnEmptyOrCutFileIsRefusedWithItsReason)
{
    // The cases are an empty file, 1.5 records (1596 bytes), and one byte short of a single record
    // (1063 bytes).
    elsewhere.write("vazio.dat", QByteArray());
    elsewhere.write("meio.dat", original.left(1596));
    elsewhere.write("quase.dat", original.left(PhoneRecord::Size - 1));
    const struct {
        const char *file;
        QString reason;
    } cases[] = {
        {"vazio.dat", M::RestoreEmptyFile},
        {"meio.dat", M::RestoreCutFile.arg(1596)},
        {"quase.dat", M::RestoreCutFile.arg(1063)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        prompter.files.enqueue(elsewhere.file(c.file));
        transfer.restoreBackup();
        // Each refusal puts its reason inside RestoreFailed and shows it with the exclamation
        // icon.
        EXPECT_EQ(prompter.shown.last().text, M::RestoreFailed.arg(c.reason));
        EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Exclamation);
        EXPECT_EQ(dir.read("phone.dat"), original);
        EXPECT_EQ(book.state.RecordCount, 3);
    }
}

TEST_F(Transfer, CancelOrUnreadableFileLeavesThePhoneBook)
{
    // Three restores that must leave phone.dat alone: the question cancelled, the dialog
    // cancelled, and a file that does not exist.
    prompter.answers.enqueue(false); // Cancel the question
    transfer.restoreBackup();
    prompter.files.enqueue(QString()); // Cancel the dialog
    transfer.restoreBackup();
    prompter.files.enqueue(elsewhere.file("nao-existe.dat"));
    transfer.restoreBackup();
    EXPECT_EQ(dir.read("phone.dat"), original);
    EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Exclamation);
    EXPECT_TRUE(prompter.shown.last().text.startsWith("Não foi possível ler o arquivo"));
    // The dialog state ends with DialogResult "0" after the last restore.
    EXPECT_EQ(dialogs.DialogResult, "0");
}

TEST_F(Transfer, ExportKeepsTheShownContactAndSaysWhereItWrote)
{
    // The export must not move the current record away from 2.
    book.state.CurrentRecord = 2;
    transfer.exportText();
    EXPECT_TRUE(dir.exists("export.txt"));
    EXPECT_EQ(book.state.CurrentRecord, 2);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, M::Exported);
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Exclamation);
    // The export sets busy exactly once, and the balance is checked at teardown.
    EXPECT_EQ(busyCalls, 1);
}

TEST_F(Transfer, ImportAsksChoosesSeparatorAndReportsTheOutcome)
{
    // One line of 14 fields separated by ';', with the name first and 9999 in the last field.
    elsewhere.write("novos.txt", "ZECA;;;;;;;;;;;;;9999\n");
    prompter.files.enqueue(elsewhere.file("novos.txt"));
    prompter.inputs.enqueue(QString(";"));
    transfer.importText();
    QStringList expected = {M::ImportQuestion, M::ImportDialogTitle, M::ImportSeparatorPrompt, M::ImportDone};
    EXPECT_EQ(prompter.texts(), expected);
    // After the import the book holds only the one imported record instead of the three it had.
    EXPECT_EQ(book.state.RecordCount, 1);
    EXPECT_EQ(book.lookupName("9999"), "ZECA");

    // A failure shows its reason, never the success message.
    prompter.shown.clear();
    prompter.files.enqueue(elsewhere.file("novos.txt"));
    // An empty separator ends the import with ImportNoSeparator as the last message.
    prompter.inputs.enqueue(QString());
    transfer.importText();
    EXPECT_EQ(prompter.texts().last(), M::ImportNoSeparator);
    EXPECT_FALSE(prompter.texts().contains(M::ImportDone));

    // Cancel at the separator question: nothing at all.
    prompter.shown.clear();
    prompter.files.enqueue(elsewhere.file("novos.txt"));
    // nullopt cancels the input prompt, so only the question, the dialog and the separator prompt
    // are shown.
    prompter.inputs.enqueue(std::nullopt);
    transfer.importText();
    EXPECT_EQ(prompter.shown.size(), 3);
}

TEST(SharedFileDialogs, SaveFilesNamesTheTargetAndRefusesTheProgramFiles)
{
    TempAppDir dir;
    dir.write("velho.dat", "old");
    struct Case {
        QStringList typed;
        QList<bool> answers;
        bool ok;
        QString target, result;
        int beeps;
        const char *why;
    };
    // Per case: the names typed into successive dialogs, the overwrite answers, the expected
    // return value, the target, DialogResult and the beep count.
    const Case cases[] = {
        {{"backup.dat.dat"}, {}, true, "backup.dat", "0", 0, "repeated extension removed"},
        {{"backup"}, {}, true, "backup.dat", "0", 0, "extension added"},
        {{"phone.dat"}, {}, false, "", "9", 1, "the phone book itself"},
        {{"config.dvn"}, {}, false, "", "9", 1, "the settings file"},
        {{"phone"}, {}, false, "", "9", 1, "phone + .dat is the phone book too"},
        {{"velho"}, {true}, true, "velho.dat", "1", 0, "overwrite confirmed"},
        {{"velho", "novo"}, {false}, true, "novo.dat", "0", 0, "overwrite cancelled: dialog again"},
        {{""}, {}, false, "", "9", 0, "dialog cancelled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ScriptedPrompter prompter;
        for (const QString &t : c.typed)
            prompter.files.enqueue(t.isEmpty() ? t : dir.file(t));
        for (bool a : c.answers)
            prompter.answers.enqueue(a);
        FileDialogState state;
        // With .dat as the default, "backup" gets the extension, "backup.dat.dat" loses the
        // repeated one, and "phone" means phone.dat.
        state.DefaultExt = ".dat";
        EXPECT_EQ(state.SaveFiles(prompter, dir.path()), c.ok);
        EXPECT_EQ(state.DialogResult, c.result);
        EXPECT_EQ(prompter.beeps, c.beeps);
        if (c.ok)
            EXPECT_EQ(state.TargetFile, dir.file(c.target));
        if (c.beeps)
            EXPECT_EQ(prompter.shown.last().text, M::RefusedTarget);
        // The overwrite question comes right after the first dialog, at entry 1.
        if (!c.answers.isEmpty())
            EXPECT_EQ(
                prompter.shown[1].text, dir.file("velho.dat") + "\r\nExistente.  Deseja Sobrescrever ?\r\n");
        // Not even a confirmed overwrite deletes or changes velho.dat inside SaveFiles.
        EXPECT_EQ(dir.read("velho.dat"), "old") << "nothing is deleted by the dialog";
    }
}

TEST_F(Transfer, AFailedBackupKeepsTheOldBackup)
{
    elsewhere.write("copia.dat", "old backup");
    prompter.files.enqueue(elsewhere.file("copia.dat"));
    // Only the Write step fails, so the replacement stops before it can touch the old backup.
    AtomicFileWriter::setFaultHook(
        [](AtomicFileWriter::Step s) { return s != AtomicFileWriter::Step::Write; });
    transfer.saveBackup();
    AtomicFileWriter::setFaultHook({});
    EXPECT_EQ(elsewhere.read("copia.dat"), "old backup");
    EXPECT_TRUE(prompter.shown.last().text.startsWith("Não foi possível gravar o backup"));
}

TEST(PhoneBookBackup, AnUnreadablePhoneBookWritesNoBackupAndSaysSo)
{
    // phone.dat is there but cannot be read (here: a folder of that name).
    TempAppDir dir;
    TempAppDir elsewhere;
    // A folder named phone.dat exists but cannot be read as the phone book.
    ASSERT_TRUE(QDir(dir.path()).mkdir("phone.dat"));
    elsewhere.write("copia.dat", "old backup");
    PhoneBook book {dir.path()};
    book.open();
    ScriptedPrompter prompter;
    FileDialogState dialogs;
    PhoneBookTransfer transfer {book, prompter, dialogs};
    // Two names are queued, and the test checks that neither is ever used.
    prompter.files.enqueue(elsewhere.file("copia.dat"));
    prompter.files.enqueue(elsewhere.file("nova.dat"));

    transfer.saveBackup();
    ASSERT_EQ(prompter.shown.size(), 1) << "no file dialog for a backup that cannot be made";
    EXPECT_TRUE(prompter.shown[0].text.startsWith("Não foi possível ler a agenda " + dir.file("phone.dat")))
        << prompter.shown[0].text.toStdString();
    EXPECT_TRUE(prompter.shown[0].text.endsWith("Nenhum backup foi gravado."));
    EXPECT_EQ(elsewhere.read("copia.dat"), "old backup");
    EXPECT_FALSE(elsewhere.exists("nova.dat"));
}

} // namespace
