/*
 * Checks how the controller turns a memory download into a call-log file. A table drives
 * parseDownloadRecord directly and shows which record texts become a line and what that line
 * reads. ShowParams is checked on its own for the parameters row. The Download fixture then feeds
 * whole sessions to a controller: a request, records, the "***" end, the watchdog, a settings
 * command in between, an existing file and a missing directory. The last tests cover the
 * confirmation and user-level checks on download and erase, and a parameter frame adding a row.
 */
#include "DeviceFixture.h"
#include "device/DownloadRecord.h"
#include "device/ParamsFrame.h"
#include "settings/UserLevel.h"

namespace {

// One row of the record table: a text that also becomes the test name, the record as the
// dispatcher hands it over (leading "/" included), and the exact line it must produce, CR LF
// included.
struct RecordCase {
    const char *why;
    const char *buffer;
    const char *line; // nullptr: not written
};

// The first row shows the layout the expected lines bear out: after C come day 05, month 12 (Dez),
// hour 14, minute 07 and the duration 000130, printed as 00:01:30. A month outside 1 to 12 prints
// as "--", but the day is copied unchecked, so 63 passes. With both markers, B's type and line
// digits are used. No line comes from a number under three characters, no C, a record of 21
// characters, no A or B marker, or C ahead of the marker.
const RecordCase recordCases[] = {
    {"received call", "/A231133334444C05121407000130E",
        "\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"00:01:30\",\"-\"\r\n"},
    {"made call", "/B011133334444C31012359020304E",
        "\"E\",\"1\",\"ND\",\"ND\",\"1133334444\",\"31-Jan\",\"23:59\",\"02:03:04\",\"-\"\r\n"},
    {"both markers: B is taken", "/A01B235554321C01120000000010E",
        "\"E\",\"11\",\"ND\",\"ND\",\"5554321\",\"01-Dez\",\"00:00\",\"00:00:10\",\"-\"\r\n"},
    {"bad month", "/A01555123C01131010000005E",
        "\"R\",\"1\",\"ND\",\"ND\",\"555123\",\"01----\",\"10:10\",\"00:00:05\",\"-\"\r\n"},
    {"three-character number is enough", "/A01555C05120101000100E",
        "\"R\",\"1\",\"ND\",\"ND\",\"555\",\"05-Dez\",\"01:01\",\"00:01:00\",\"-\"\r\n"},
    {"day 63 is kept like any other", "/A01555123C63121010000005E",
        "\"R\",\"1\",\"ND\",\"ND\",\"555123\",\"63-Dez\",\"10:10\",\"00:00:05\",\"-\"\r\n"},
    {"two-character number", "/A0155C05120101000100E", nullptr},
    {"no C", "/A011133334444051214070001300E", nullptr},
    {"21 characters", "/A01555C051201010000E", nullptr},
    {"no marker", "/X011133334444C0512140700013E", nullptr},
    {"C before the marker", "/C0512140700A011133334444E", nullptr},
};

} // namespace

class DownloadRecords : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(DownloadRecords, WrittenOnlyWhenComplete)
{
    const auto record = parseDownloadRecord(QString::fromLatin1(GetParam().buffer));
    // A null line means parseDownloadRecord must return an empty optional; otherwise toLine must
    // match the row byte for byte.
    if (!GetParam().line) {
        EXPECT_FALSE(record.has_value());
        return;
    }
    // ASSERT rather than EXPECT, so the dereference below never runs on an empty optional.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->toLine(), QByteArray(GetParam().line));
}

// Test names come from the why text: googletest accepts only letters, digits and underscores, so
// every other character becomes '_'.
INSTANTIATE_TEST_SUITE_P(Table, DownloadRecords, ::testing::ValuesIn(recordCases), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.why; *p; ++p)
        name += std::isalnum(uchar(*p)) ? *p : '_';
    return name;
});

TEST(ParamsFrame, HexPairsBecomeDateTimeLinesAndFlash)
{
    // day 1F, month 0C, hour 0E, minute 07, lines 28, flash C8 (200 keeps "00"), version "3.1a"
    const QStringList row = ShowParams(QStringLiteral("H1F0C0E070028C8003.1a000"));
    // Fields 3 to 6 carry the version, the flash value against the line count, the date and the
    // time; the other fields hold the fixed texts shown.
    EXPECT_EQ(row,
        (QStringList {"1", "X", "X", "Versão: 3.1a", "Flash = 00 / 40 Linhas", "31-Dez", "14:07", "XXXXXX"}));
    // A frame cut short reads as zeros and blanks, never outside the text.
    EXPECT_EQ(ShowParams(QStringLiteral("H1F")).at(5), QStringLiteral("31----"));
}

class Download : public DeviceFixture
{
protected:
    // Queues a yes for the confirmation that startDownload asks for, so the request goes through
    // and the download command is sent.
    void requestDownload()
    {
        prompter.answers.enqueue(true);
        device->startDownload();
    }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would still
    // show in the comparisons.
    QStringList files() const { return QDir(appDir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(Download, ThreeRecordsThenEndMakeAFileOfThreeLinesAndSetTheClock)
{
    requestDownload();
    EXPECT_EQ(prompter.shown.at(0).text, QStringLiteral("Pronto para receber os Dados Automáticamente"));
    // "b" is the download command; before any data arrives, the watchdog runs with an interval of
    // 2000.
    EXPECT_EQ(output.sent, QByteArray("b"));
    EXPECT_EQ(device->TimerDown().interval(), 2000);

    feed("/");
    // The "/" alone only opens the download; the watchdog keeps running across it.
    EXPECT_TRUE(device->TimerDown().isActive());
    feed("A231133334444C05121407000130E");
    // Once the first record arrives, the watchdog interval becomes 10000 and the cursor list holds
    // a single true.
    EXPECT_EQ(device->TimerDown().interval(), 10000);
    EXPECT_TRUE(device->downloading());
    EXPECT_EQ(cursor, QList<bool> {true});
    feed("B0155512345C04121010000005E");
    feed("A9455599C03120909000010E");
    feed("A0112C0312090900000010E"); // number of two: skipped, the download goes on
    feed("***");

    // The file name follows the clock's day, month, hour and minute; the simulator test expects
    // 05121408 one minute later.
    EXPECT_EQ(notices(), QStringList {"Download Finalizado\nGravado no Arquivo : 05121407.idc"});
    EXPECT_EQ(prompter.shown.last().kind, QStringLiteral("notify"));
    // Each line ends in CR LF, so splitting at LF leaves the CR at the end of every line.
    const QList<QByteArray> lines = appDir.read("05121407.idc").split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last LF
    EXPECT_EQ(lines[0],
        QByteArray("\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"00:01:30\",\"-\"\r"));
    // Line code 94 is written as line "40", just as the table's codes 23 and 01 are written as
    // "11" and "1".
    EXPECT_EQ(lines[2],
        QByteArray("\"R\",\"40\",\"ND\",\"ND\",\"55599\",\"03-Dez\",\"09:09\",\"00:00:10\",\"-\"\r"));
    EXPECT_EQ(files(), QStringList {"05121407.idc"}); // no temporary file left
    // The true came with the first record and the false when the end mark closed the download.
    EXPECT_EQ(cursor, (QList<bool> {true, false}));
    EXPECT_EQ(progress.first(), 5);
    EXPECT_EQ(progress.last(), 1);
    EXPECT_FALSE(device->downloading());
    EXPECT_FALSE(device->TimerDown().isActive());
    EXPECT_TRUE(device->Timer1().isActive()); // the clock is set after every download

    // The message does not hold back the next call.
    feed("A011133334444E");
    // The call right after the end is read as a live call, which shows the dispatcher has left
    // download mode.
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(Download, EmptyMemoryLeavesAnEmptyFileAndTheMessage)
{
    requestDownload();
    // The end mark with no record still creates the file, empty, and reports it like any other
    // download.
    feed("/***");
    EXPECT_TRUE(appDir.exists("05121407.idc"));
    EXPECT_EQ(appDir.read("05121407.idc"), QByteArray());
    EXPECT_EQ(notices(), QStringList {"Download Finalizado\nGravado no Arquivo : 05121407.idc"});
}

TEST_F(Download, WatchdogDropsTheUnfinishedFileAndReports)
{
    // The content is written before the request, so the test can show that the failed download
    // adds nothing to it.
    appDir.write("05121407.idc", "\"R\",\"1\",\"\",\"\",\"555\",\"05-Dez\",\"14:00\",\"--:--:--\",\"-\"\r\n");
    const QByteArray before = appDir.read("05121407.idc");
    requestDownload();
    feed("/A231133334444C05121407000130E");
    feed("A2311"); // the line goes quiet mid-record
    // Calls the watchdog handler directly instead of waiting for the timer.
    device->downloadWatchdogExpired();

    EXPECT_EQ(notices(), QStringList {"FALHA de Comunicação"});
    EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Exclamation);
    EXPECT_EQ(appDir.read("05121407.idc"), before); // the old file as it was, nothing else
    EXPECT_EQ(files(), QStringList {"05121407.idc"});
    // The half record "A2311" leaves the dispatcher buffer together with the download.
    EXPECT_EQ(buffer(), QString());
    EXPECT_FALSE(device->downloading());
    EXPECT_EQ(cursor, (QList<bool> {true, false}));
    EXPECT_FALSE(device->TimerDown().isActive());

    // Calls are read normally again, and a later "/" is no download.
    feed("A011133334444E/");
    EXPECT_EQ(calls.size(), 1);
    // The trailing "/" comes with no download requested, so it is dropped instead of buffered.
    EXPECT_EQ(buffer(), QString());
}

// Settings saved while a download runs reach the device after it: with the clock setting when
// the download ends, on their own when the watchdog ends it.
TEST_F(Download, SettingsCommandDuringADownloadIsSentAfterIt)
{
    // CbLinhas and CbGRV3 supply the payload of the settings command checked below.
    settings.CbLinhas = QStringLiteral("08");
    settings.CbGRV3 = QStringLiteral("3");
    // Steps the clock sequence until Timer1 stops, so queued commands go out at once instead of on
    // the timer.
    const auto tick = [this] {
        while (device->Timer1().isActive())
            device->stepClockSequence();
    };
    requestDownload();
    feed("/A231133334444C05121407000130E");
    // Asked for during the download, the settings command is held: only the "b" from the request
    // has gone out.
    device->startSettingsCommand();
    tick();
    EXPECT_EQ(output.sent, QByteArray("b"));

    output.sent.clear();
    device->downloadWatchdogExpired();
    tick();
    // After the watchdog, the held command goes out as "j", the byte 0x08 from CbLinhas "08", then
    // "3" from CbGRV3. The literal is split because "\x083" would be read as one hex escape.
    EXPECT_EQ(output.sent,
        QByteArray("j\x08"
                   "3"));

    output.sent.clear();
    requestDownload();
    feed("/A231133334444C05121407000130E");
    device->startSettingsCommand();
    feed("***");
    tick();
    // This time "b" comes from the new request, the end mark starts the clock setting, and the
    // held settings bytes follow the clock sequence's bytes.
    EXPECT_EQ(output.sent,
        QByteArray("b\x66\x05\x0c\x0e\x07\x66\x05\x0c\x0e\x07j\x08"
                   "3"));
}

TEST_F(Download, ExistingFileOfTheSameNameKeepsItsRecords)
{
    const QByteArray old
        = "\"R\",\"1\",\"ND\",\"ND\",\"555\",\"05-Dez\",\"14:00\",\"00:00:01\",\"-\""; // no line end
    appDir.write("05121407.idc", old);
    requestDownload();
    feed("/A231133334444C05121407000130E***");
    // A CR LF goes after the old last line before the new record, so the old and new text never
    // run together on one line.
    EXPECT_EQ(appDir.read("05121407.idc"),
        old + "\r\n\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"00:01:30\",\"-\"\r\n");
}

TEST_F(Download, DownloadDataWinsOverCallMarkersAndCallsWaitForTheEnd)
{
    requestDownload();
    feed("/A231133334444E"); // a live-call shape inside a download is a (short) record
    EXPECT_TRUE(calls.isEmpty());
    // The record without C is dropped, and the buffer holds "/" again: inside a download every
    // record is read with a leading slash, as the dispatcher's DR events show.
    EXPECT_EQ(buffer(), QStringLiteral("/"));
    feed("***");
    // The only record was not written, so the end mark leaves an empty file.
    EXPECT_EQ(appDir.read("05121407.idc"), QByteArray());
}

TEST_F(Download, UnwritableDirectoryIsReportedNotCalledSuccess)
{
    // A path inside the temporary directory that does not exist; the controller is rebuilt to
    // write its files there.
    const QString missing = appDir.file("gone");
    device = std::make_unique<DeviceController>(settings, clock, prompter, NameLookup(), missing, output);
    requestDownload();
    feed("/A231133334444C05121407000130E***");
    // Exactly one notice: the failure, with no success message beside it.
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo 05121407.idc")));
    EXPECT_EQ(prompter.shown.last().icon, Prompter::Icon::Exclamation);
}

TEST_F(DeviceFixture, GuardedCommandsAskFirstAndRefuseJunior)
{
    // Two no answers: the download and erase confirmations are both declined, so nothing is sent
    // and no row is added.
    prompter.answers << false << false;
    device->startDownload();
    device->eraseMemory();
    EXPECT_EQ(output.sent, QByteArray());
    EXPECT_TRUE(rows.isEmpty());

    prompter.answers << true;
    device->eraseMemory();
    EXPECT_EQ(prompter.shown.last().text,
        QStringLiteral(
            "VAI APAGAR A MEMÓRIA DAS\nCHAMADAS DO IDENTIFICADOR !\nTem certeza que quer continuar???"));
    // After a yes, "d" goes out and a single row shows the erase in progress.
    EXPECT_EQ(output.sent, QByteArray("d"));
    EXPECT_EQ(rows, (QList<QStringList> {{"1", "-", "-", "Apagando...", "-Aguarde-", "-", "-", "-"}}));

    // As Junior, download and erase show NoPermission without asking for confirmation, while
    // requestParameters is not guarded and still sends "l".
    settings.CbUser = UserLevel::Junior;
    output.sent.clear();
    prompter.shown.clear();
    device->startDownload();
    device->eraseMemory();
    device->requestParameters();
    EXPECT_EQ(output.sent, QByteArray("l"));
    ASSERT_EQ(prompter.shown.size(), 2);
    for (const auto &s : prompter.shown) {
        EXPECT_EQ(s.text, UserLevel::NoPermission);
        EXPECT_EQ(s.icon, Prompter::Icon::Exclamation);
    }
}

TEST_F(DeviceFixture, ParameterFrameAddsARow)
{
    device->requestParameters();
    EXPECT_EQ(output.sent, QByteArray("l"));
    feed("H1F0C0E0700280A003.1a000");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].at(3), QStringLiteral("Versão: 3.1a"));
    // The flash byte 0A reads as 10 here, where C8 in the ShowParams test reads as 00.
    EXPECT_EQ(rows[0].at(4), QStringLiteral("Flash = 10 / 40 Linhas"));
    EXPECT_EQ(rows[0].at(5), QStringLiteral("31-Dez"));
}
