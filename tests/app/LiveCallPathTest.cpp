// One live call from the receive stream to every destination, as ProgramState assembles them.
#include "app/ProgramState.h"
#include "calllog/CallLogReader.h"
#include "common/Clock.h"
#include "common/UrlOpener.h"
#include "phonebook/PhoneBookTestUtil.h"
#include "support/ScriptedPrompter.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Keeps each opened URL in its encoded form and reports success, so tests check the page without
// opening a browser.
class RecordingOpener final : public UrlOpener
{
public:
    QStringList opened;
    bool open(const QUrl &url) override
    {
        opened << QString::fromLatin1(url.toEncoded());
        return true;
    }
};

struct LiveCallPath : ::testing::Test {
    TempAppDir dir;
    FixedClock clock {QDateTime(QDate(2026, 12, 5), QTime(14, 7, 30))};
    ScriptedPrompter prompter;
    RecordingOpener opener;
    std::unique_ptr<ProgramState> program;

    void SetUp() override
    {
        dir.write("phone.dat", phoneDat({contact("ANA", "9999"), contact("MARIA", "1133334444")}));
        program = std::make_unique<ProgramState>(dir.path(), clock, prompter, opener);
        program->phoneBook.GeraRef();
        program->settings.CbURL = QStringLiteral("Sim2");
        // SiteBox is the prefix that the opened URL starts with, followed by the number or, with
        // no number, the whole frame.
        program->settings.SiteBox = QStringLiteral("http://crm.local/?n=");
    }
};

} // namespace

TEST_F(LiveCallPath, ACallReachesTheListTheDailyLogAndTheWebPageInOrder)
{
    QStringList order;
    QList<CallEvent> delivered;
    QObject::connect(&program->callList, &QAbstractItemModel::rowsInserted, [&] {
        // Only the first insertion checks the log, proving the list is filled before the day's log
        // is written.
        if (order.isEmpty())
            EXPECT_FALSE(QFile::exists(dir.file("log1205.idc"))) << "the list comes before the log";
        order << QStringLiteral("list");
    });
    QObject::connect(&program->callPipeline, &CallPipeline::delivered, [&](const CallEvent &call) {
        delivered << call;
        order << QStringLiteral("delivered");
        // The page must already be open when delivered fires, so opening it comes before delivery
        // ends.
        EXPECT_EQ(opener.opened.size(), 1) << "the web page comes before the end";
    });
    int reported = 0;
    QObject::connect(program.get(), &ProgramState::reported, [&] { ++reported; });

    // The frame runs the whole path at once, so the checks follow without any waiting.
    program->device.receive("A231133334444E");

    EXPECT_EQ(order.mid(0, 2), (QStringList {"list", "delivered"}));
    EXPECT_EQ(reported, 1);
    ASSERT_EQ(delivered.size(), 1);
    const CallEvent &call = delivered[0];
    EXPECT_EQ(call.record.name, u"MARIA");
    // phoneRecord 2 is MARIA's place as the second contact in phone.dat; 0 below means the number
    // matched no record.
    EXPECT_EQ(call.phoneRecord, 2);
    EXPECT_EQ(call.frameCopy, u"A231133334444E");
    EXPECT_EQ(call.when, clock.now());
    EXPECT_EQ(program->callList.text(0, CallListModel::Nome), u"MARIA");
    const QByteArray line = call.record.toLine();
    EXPECT_EQ(dir.read("log1205.idc"), line);
    // The same line is written to the day's log and to temp.txt.
    EXPECT_EQ(dir.read("temp.txt"), line);
    EXPECT_EQ(opener.opened, QStringList {"http://crm.local/?n=1133334444"});

    // A number in no record: no record, the name "-".
    program->device.receive("B0455512345E");
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered[1].phoneRecord, 0);
    EXPECT_EQ(delivered[1].record.name, u"-");
    EXPECT_EQ(opener.opened.size(), 1) << "made calls open no page";
}

TEST_F(LiveCallPath, AFrameWithoutANumberOnlyOpensThePage)
{
    // With Sim3, a frame with no number skips the report, list and log, and the page gets the raw
    // frame appended.
    program->settings.CbURL = QStringLiteral("Sim3");
    int reported = 0;
    QObject::connect(program.get(), &ProgramState::reported, [&] { ++reported; });
    program->device.receive("A23E");
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(program->callList.rowCount(), 0);
    EXPECT_FALSE(QFile::exists(dir.file("log1205.idc")));
    EXPECT_EQ(opener.opened, QStringList {"http://crm.local/?n=A23E"});
}

TEST_F(LiveCallPath, ALogThatCannotBeWrittenStopsNeitherTheListNorThePage)
{
    // A folder where temp.txt should be: the daily log's second step fails.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("temp.txt")));
    QStringList failures;
    QObject::connect(program.get(), &ProgramState::destinationFailed,
        [&](const QString &name, const QString &) { failures << name; });
    program->device.receive("A231133334444E");
    // Only the daily log fails, reported under its name through destinationFailed, while the list
    // and the page still get the call.
    EXPECT_EQ(failures, QStringList {"registro diário"});
    EXPECT_EQ(program->callList.rowCount(), 1);
    EXPECT_EQ(opener.opened.size(), 1);
}
