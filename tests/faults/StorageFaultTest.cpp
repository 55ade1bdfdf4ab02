// Every write of the program on a full disk and in a read-only program directory: the operation
// reports failure with a message (in Portuguese where the core words it) and every file already
// stored keeps its bytes. The program directory is a small tmpfs, filled up or remounted
// read-only after the old files are in place.

#include "FaultSupport.h"

#include "app/ProgramState.h"
#include "calllog/CallLogReader.h"
#include "common/Clock.h"
#include "device/DeviceController.h"
#include "device/DeviceMessages.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneBookTransfer.h"
#include "phonebook/PhoneMessages.h"
#include "phonebook/SharedFileDialogs.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigRecord.h"
#include "settings/LiveSettings.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Fault { FullDisk, ReadOnly };

const QDateTime Now(QDate(2026, 12, 5), QTime(14, 7, 30));
// As many contacts as fill most of a memory page (three with 4 KiB pages): the last page of
// phone.dat then has less room than one record, so an appended record on a full disk is written
// only in part.
const int Contacts = int(::sysconf(_SC_PAGESIZE) / PhoneRecord::Size);

// What one operation reports: false when it failed, with the text the user is shown.
struct Outcome {
    bool ok;
    QString message;
};

struct Operation {
    const char *name;
    std::function<Outcome(const QString &dir, const QString &outside)> run;
    // The start of the message the user reads (the rest names the file and the system's reason).
    QString messageStart;
};

// Test names and failure messages show the operation's name, not its bytes.
void PrintTo(const Operation &op, std::ostream *os)
{
    *os << op.name;
}

QString cut(const QString &pattern)
{
    return pattern.left(pattern.indexOf(u'%'));
}

const Operation Operations[] = {
    {"SaveConfig",
        [](const QString &dir, const QString &) {
            ConfigFile config(dir);
            LiveSettings s;
            config.SETUP(s, {QStringLiteral("Arial")});
            s.SiteBox = QStringLiteral("http://novo.example/?n=");
            const bool ok = config.SaveCFG(s);
            return Outcome {ok, config.errorString()};
        },
        QString()},
    {"AppendPhoneRecord",
        [](const QString &dir, const QString &) {
            PhoneBook book(dir);
            book.open();
            PhoneRecord r;
            r[PhoneRecord::Nome] = QStringLiteral("Novo contato");
            r[PhoneRecord::LFone1] = QStringLiteral("1155556666");
            const bool ok = book.saveRecord(Contacts + 1, r);
            return Outcome {ok, PhoneBookMessages::SaveFailed.arg(book.errorString())};
        },
        cut(PhoneBookMessages::SaveFailed)},
    {"DeletePhoneRecord",
        [](const QString &dir, const QString &) {
            PhoneBook book(dir);
            book.open();
            const bool ok = book.deleteRecord(2);
            return Outcome {ok, PhoneBookMessages::DeleteFailed.arg(book.errorString())};
        },
        cut(PhoneBookMessages::DeleteFailed)},
    {"RestoreBackup",
        [](const QString &dir, const QString &outside) {
            PhoneBook book(dir);
            book.open();
            const QString backup = QDir(outside).filePath(QStringLiteral("copia.dat"));
            writeBytes(backup, phoneBookBytes(40, QStringLiteral("backup")));
            ScriptedPrompter prompter;
            prompter.files.enqueue(backup);
            FileDialogState dialogs;
            PhoneBookTransfer(book, prompter, dialogs).restoreBackup();
            return Outcome {prompter.shown.last().kind != u"message", prompter.shown.last().text};
        },
        cut(PhoneBookMessages::RestoreFailed)},
    {"ImportText",
        [](const QString &dir, const QString &outside) {
            PhoneBook book(dir);
            book.open();
            const QString text = QDir(outside).filePath(QStringLiteral("contatos.txt"));
            QByteArray lines;
            for (int n = 1; n <= 40; ++n)
                lines += "Importado " + QByteArray::number(n) + ";;;;Campinas;SP\r\n";
            writeBytes(text, lines);
            ScriptedPrompter prompter;
            prompter.files.enqueue(text);
            prompter.inputs.enqueue(QStringLiteral(";"));
            FileDialogState dialogs;
            PhoneBookTransfer(book, prompter, dialogs).importText();
            const auto &last = prompter.shown.last();
            return Outcome {last.icon != Prompter::Icon::Exclamation, last.text};
        },
        cut(PhoneBookMessages::ImportCannotWrite)},
    {"RebuildIndex",
        [](const QString &dir, const QString &) {
            // The book on disk is newer than its index.
            PhoneBook book(dir);
            book.open();
            const bool ok = book.GeraRef();
            return Outcome {ok, book.errorString()};
        },
        QString()},
    {"ExportText",
        [](const QString &dir, const QString &) {
            PhoneBook book(dir);
            book.open();
            const bool ok = book.exportText();
            return Outcome {ok, PhoneBookMessages::ExportFailed.arg(book.errorString())};
        },
        cut(PhoneBookMessages::ExportFailed)},
    {"DownloadFile",
        [](const QString &dir, const QString &) {
            LiveSettings settings;
            FixedClock clock(Now);
            ScriptedPrompter prompter;
            NullOutput output;
            DeviceController device(settings, clock, prompter, NameLookup::emptyPhoneBook(), dir, output);
            device.startDownload();
            QByteArray stream = "/";
            // Few records: they all wait in the file's buffer until the end.
            for (int n = 0; n < 3; ++n)
                stream += "A23" + QByteArray::number(1133330000 + n) + "C05121407000130E";
            device.receive(stream + "***");
            const auto &last = prompter.shown.last();
            return Outcome {last.icon != Prompter::Icon::Exclamation, last.text};
        },
        cut(DeviceMessages::DownloadNotSaved)},
};

void PrintTo(Fault fault, std::ostream *os)
{
    *os << (fault == Fault::FullDisk ? "full disk" : "read-only directory");
}

// The program directory as an installation has it before the fault.
void putOldFiles(const QString &dir)
{
    QByteArray config(ConfigRecord::Length, ' ');
    ConfigRecord::Model.write(config, u"Vanta ID");
    ConfigRecord::UrlAddress.write(config, u"http://antigo.example/?n=");
    writeBytes(QDir(dir).filePath(QStringLiteral("config.dvn")), config);
    PhoneBook book(dir);
    writeBytes(book.phoneDatPath(), phoneBookBytes(Contacts, QStringLiteral("antigo")));
    book.open();
    book.GeraRef();
    book.exportText();
    book.store().close();
    writeBytes(book.phoneDatPath(), phoneBookBytes(Contacts, QStringLiteral("mudado")));
    writeBytes(QDir(dir).filePath(QStringLiteral("05121407.idc")),
        "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"04-Dez\",\"10:00\",\"00:01:10\",\"-\"\r\n");
}

class StorageFault : public ::testing::TestWithParam<std::tuple<Fault, Operation>>
{
};

TEST_P(StorageFault, FailsWithAMessageAndKeepsEveryStoredFile)
{
    const auto &[fault, op] = GetParam();
    TmpfsMount disk;
    SKIP_UNLESS_MOUNTED(disk);
    TempAppDir outside;
    putOldFiles(disk.path());
    if (fault == Fault::FullDisk)
        ASSERT_GT(disk.fill(), 0);
    else
        ASSERT_TRUE(disk.setReadOnly(true));
    const QMap<QString, QByteArray> before = snapshot(disk.path());

    const Outcome outcome = op.run(disk.path(), outside.path());

    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.message.trimmed().isEmpty());
    if (!op.messageStart.isEmpty())
        EXPECT_TRUE(outcome.message.startsWith(op.messageStart)) << outcome.message.toStdString();
    if (fault == Fault::FullDisk)
        disk.unfill();
    QMap<QString, QByteArray> after = snapshot(disk.path());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() == u".filler")
            continue;
        ASSERT_TRUE(after.contains(it.key())) << it.key().toStdString() << " is gone";
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    }
    // Nothing half-written is left beside them either.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_TRUE(before.contains(it.key())) << "left behind: " << it.key().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Operations, StorageFault,
    ::testing::Combine(::testing::Values(Fault::FullDisk, Fault::ReadOnly), ::testing::ValuesIn(Operations)),
    [](const ::testing::TestParamInfo<std::tuple<Fault, Operation>> &info) {
        return std::string(std::get<0>(info.param) == Fault::FullDisk ? "FullDisk_" : "ReadOnly_")
            + std::get<1>(info.param).name;
    });

// A call whose daily-log append fails is still in the call list; the failure is reported once
// for the whole run of failed calls, and the next call after the disk has room is logged.
TEST(DailyLogFault, FullDiskReportedOnceCallsKeptAndNextCallLogged)
{
    TmpfsMount disk;
    SKIP_UNLESS_MOUNTED(disk);
    FixedClock clock(Now);
    ScriptedPrompter prompter;
    NullOpener opener;
    ProgramState program(disk.path(), clock, prompter, opener);
    QStringList problems;
    int recoveries = 0;
    QObject::connect(
        &program, &ProgramState::logProblem, [&problems](const QString &m) { problems.append(m); });
    QObject::connect(&program, &ProgramState::logRecovered, [&recoveries] { ++recoveries; });

    // The daily log's last page is left with less room than one line, so an append on the full
    // disk gets part of its line written before the disk refuses the rest.
    CallLogRecord first {QStringLiteral("R"), QStringLiteral("11"), {}, {}, QStringLiteral("1133334444"),
        QStringLiteral("05-Dez"), QStringLiteral("14:07"), QStringLiteral("--:--:--"), QStringLiteral("-")};
    const QByteArray line = first.toLine();
    const QByteArray logged = line.repeated(::sysconf(_SC_PAGESIZE) / line.size());
    writeBytes(program.dailyLog.TargetFile(), logged);
    writeBytes(disk.file(QStringLiteral("temp.txt")), line);
    disk.fill();

    for (const char *frame : {"A231122223333E", "A231144445555E", "B0466667777E"})
        program.device.receive(frame);
    ASSERT_EQ(program.callList.rowCount(), 3);
    EXPECT_EQ(program.callList.text(0, CallListModel::Telefone), u"66667777");
    EXPECT_EQ(program.callList.text(2, CallListModel::Telefone), u"1122223333");
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.first().startsWith(u"Falha ao gravar a chamada em log1205.idc"))
        << problems.first().toStdString();
    EXPECT_EQ(readBytes(program.dailyLog.TargetFile()), logged) << "a failed append left part of a line";
    EXPECT_EQ(readBytes(disk.file(QStringLiteral("temp.txt"))), line) << "temp.txt lost its call";

    disk.unfill();
    program.device.receive("A238899990000E");
    EXPECT_EQ(program.callList.rowCount(), 4);
    EXPECT_EQ(recoveries, 1);
    const QByteArray now = readBytes(program.dailyLog.TargetFile());
    EXPECT_TRUE(now.startsWith(logged));
    EXPECT_EQ(CallLogReader::parse(now.mid(logged.size())).value(0).number, u"8899990000");
    EXPECT_EQ(problems.size(), 1);
}

} // namespace

namespace {

// In a read-only program directory the contacts are still there to be seen, searched and
// listed; only the writes fail, each with the system's reason.
TEST(ReadOnlyPhoneBook, ContactsStillReadAndSearchedWritesRefusedWithTheReason)
{
    TmpfsMount disk;
    SKIP_UNLESS_MOUNTED(disk);
    const QByteArray stored = phoneBookBytes(5, QStringLiteral("gravado"));
    writeBytes(disk.file(QStringLiteral("phone.dat")), stored);
    ASSERT_TRUE(disk.setReadOnly(true));

    PhoneBook book(disk.path());
    EXPECT_FALSE(book.open());
    EXPECT_EQ(book.state.RecordCount, 5);
    EXPECT_EQ(book.readRecord(3)[PhoneRecord::Nome], u"Contato gravado 3");
    EXPECT_EQ(book.Pesquisar(QStringLiteral("gravado 4"), QString()).records, QList<int> {4});

    PhoneRecord changed = book.readRecord(2);
    changed[PhoneRecord::Nome] = QStringLiteral("Outro nome");
    EXPECT_FALSE(book.saveRecord(2, changed));
    const QString reason = book.errorString();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(reason.contains(u"Unknown error")) << reason.toStdString();
    EXPECT_EQ(readBytes(disk.file(QStringLiteral("phone.dat"))), stored);
}

} // namespace
