// A call reported by the simulator, as the user and the files see it: the daily log, temp.txt
// and the web page handed to the system's opener.
#include "E2eHarness.h"

#include "common/TimeStamps.h"
#include "phonebook/PhoneBook.h"
#include "settings/ConfigFile.h"
#include "settings/LiveSettings.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

void writeConfig(const E2eHarness &h, const QString &mode, const QString &site)
{
    LiveSettings s;
    s.CbURL = mode;
    s.SiteBox = site;
    ConfigFile(h.appDir()).SaveCFG(s);
}

void writePhoneBook(const E2eHarness &h)
{
    PhoneBook book(h.appDir());
    ASSERT_TRUE(book.open());
    PhoneRecord r;
    r[PhoneRecord::Nome] = QString::fromUtf16(u"Padaria Pão Quente");
    r[PhoneRecord::LFone1] = QStringLiteral("33334444");
    ASSERT_TRUE(book.saveRecord(1, r));
    ASSERT_TRUE(book.GeraRef());
}

} // namespace

TEST(LiveCallE2e, ReceivedCallIsLoggedNamedAndOpensTheWebPage)
{
    E2eHarness h;
    h.installFakeOpener();
    writeConfig(h, QStringLiteral("Sim2"), QStringLiteral("http://example.invalid/busca?tel="));
    writePhoneBook(h);
    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    // Wait for the clock bytes: the port is open.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));

    h.simCommand("call 11 011133334444 2");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).contains('\n'); }, 10000));
    // temp.txt follows the log's line.
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] { return h.readAppFile("temp.txt") == h.readAppFile(h.dailyLogName()); }, 5000));

    const QDateTime now = QDateTime::currentDateTime();
    const QByteArray line = h.readAppFile(h.dailyLogName());
    const QByteArray expectedStart
        = "\"R\",\"11\",\"\",\"\",\"011133334444\",\"" + callDate(now).toLatin1() + "\",\"";
    EXPECT_TRUE(line.startsWith(expectedStart)) << line.toStdString();
    EXPECT_TRUE(line.endsWith("\",\"--:--:--\",\"Padaria P\xE3o Quente\"\r\n")) << line.toStdString();
    EXPECT_EQ(h.readAppFile("temp.txt"), line);

    // Sim2 with a 12-character number: the last 11, as one argument to the opener.
    ASSERT_TRUE(E2eHarness::waitFor([&] { return QFile::exists(h.openedUrlsFile()); }, 5000));
    QFile urls(h.openedUrlsFile());
    ASSERT_TRUE(urls.open(QIODevice::ReadOnly));
    EXPECT_EQ(urls.readAll().trimmed(), QByteArray("1:http://example.invalid/busca?tel=11133334444"));

    // A made call is logged too and opens nothing.
    h.simCommand("made 2 5550101 1");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).count('\n') == 2; }, 10000));
    EXPECT_TRUE(h.readAppFile("temp.txt").startsWith("\"E\",\"2\",\"\",\"\",\"5550101\""));
    // A received call after it opens the next page: had the made call opened one, it would
    // stand between them.
    h.simCommand("call 3 1133335555 1");
    ASSERT_TRUE(E2eHarness::waitFor(
        [&] {
            urls.seek(0);
            return urls.readAll().count('\n') >= 2;
        },
        10000));
    urls.seek(0);
    const QList<QByteArray> opened = urls.readAll().trimmed().split('\n');
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].endsWith("=1133335555")) << opened[1].toStdString();

    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
    EXPECT_EQ(h.app().exitCode(), 0);
}

// The program was killed after a change of the phone book and in the middle of a log append:
// index.tmp is older than phone.dat, and the day's log ends in a torn line.
TEST(LiveCallE2e, AfterAnUncleanEndTheCallIsNamedFromTheBookAndLoggedOnALineOfItsOwn)
{
    E2eHarness h;
    {
        PhoneBook book(h.appDir());
        ASSERT_TRUE(book.open());
        PhoneRecord r;
        r[PhoneRecord::Nome] = QStringLiteral("Oficina Central");
        r[PhoneRecord::LFone1] = QStringLiteral("33334444");
        ASSERT_TRUE(book.saveRecord(1, r));
        ASSERT_TRUE(book.GeraRef());
    }
    // index.tmp as it was before that save: the phone then was another one.
    QFile index(h.appFile(QStringLiteral("index.tmp")));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    const qint64 size = index.size();
    index.seek(0);
    index.write(QByteArray("77778888").append(7, ' '));
    index.flush();
    index.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime);
    index.close();
    ASSERT_EQ(size, 154);
    const QByteArray torn = "\"R\",\"3\",\"\",\"\",\"1155";
    h.writeAppFile(h.dailyLogName(), torn);

    ASSERT_TRUE(h.startSimulator());
    h.writePortStore(h.ttyLink());
    ASSERT_TRUE(h.startApp());
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.simReceived().size() >= 13; }, 10000));
    h.simCommand("call 2 1133334444 1");
    ASSERT_TRUE(E2eHarness::waitFor([&] { return h.readAppFile(h.dailyLogName()).endsWith("\r\n"); }, 10000));

    const QList<QByteArray> lines = h.readAppFile(h.dailyLogName()).split('\n');
    ASSERT_EQ(lines.size(), 3) << "the torn line, the call, and nothing after the last line end";
    EXPECT_EQ(lines[0], torn + "\",\"\",\"\",\"\",\"\"\r") << "closed, its missing fields empty";
    EXPECT_TRUE(lines[1].startsWith("\"R\",\"2\",\"\",\"\",\"1133334444\",")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(",\"--:--:--\",\"Oficina Central\"\r")) << lines[1].toStdString();

    ::kill(h.app().processId(), SIGTERM);
    ASSERT_TRUE(h.app().waitForFinished(5000));
    EXPECT_EQ(h.app().exitCode(), 0);
}
