#include "DeviceFixture.h"
#include "device/CallFrame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace {

// The frame rules themselves are FrameDispatcherTest's; here the model decides what is read.
struct ModelCase {
    const char *why;
    const char *model;
    const char *input;
    const char *bufferAfter;
    int calls;
    int lineChanges;
};

const ModelCase modelCases[] = {
    {"T decodes G frames", "Norvi CID T", "G0F", "", 0, 4},
    {"model text is trimmed", "  Norvi CID T ", "G0F", "", 0, 4},
    {"Vanta keeps a three-character G frame", "Vanta ID", "G0F", "G0F", 0, 0},
    {"G model never decodes", "Norvi CID G", "G0F", "G0F", 0, 0},
    {"Vanta reads calls", "Vanta ID", "A231133334444E", "", 1, 0},
    {"G model reads made calls", "Norvi CID G", "B011133334444E", "", 1, 0},
    {"GDuv1 reads nothing", "GDuv1", "A231133334444E", "", 0, 0},
    {"Mini reads nothing", "Norvi CID Mini", "G0F", "", 0, 0},
};

} // namespace

class ModelTable : public DeviceFixture, public ::testing::WithParamInterface<ModelCase>
{
};

TEST_P(ModelTable, ModelDecides)
{
    const ModelCase &c = GetParam();
    settings.DeviceModel = QString::fromLatin1(c.model);
    feed(c.input);
    EXPECT_EQ(buffer(), QLatin1String(c.bufferAfter));
    EXPECT_EQ(calls.size(), c.calls);
    EXPECT_EQ(lineChanges.size(), c.lineChanges);
    EXPECT_TRUE(notices().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Models, ModelTable, ::testing::ValuesIn(modelCases), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.why; *p; ++p)
        name += std::isalnum(uchar(*p)) ? *p : '_';
    return name;
});

TEST_F(DeviceFixture, VersionAndParametersReachTheWindow)
{
    settings.DeviceModel = QStringLiteral("Vanta ID");
    feed("V1A2B3");
    EXPECT_EQ(device->state().DeviceVersion, QStringLiteral("V1A2B3"));
    feed("H0C0C0E070000280A00311A0");
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(DeviceFixture, EraseConfirmationNamesTheVersionWithoutBlocking)
{
    feed("V2.31x");
    feed("@@@");
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, QStringLiteral("notify"));
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::None);
    EXPECT_EQ(prompter.shown[0].text,
        QStringLiteral("!! A MEMÓRIA de chamadas do aparelho foi APAGADA !!\n"
                       "   A versão do programa do identificador é: V2.31x"));
    EXPECT_EQ(buffer(), QString());
    // A call right behind the box is handled while the box is up.
    feed("A011133334444E");
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(DeviceFixture, PollSendsHOnlyForTModelWhenIdle)
{
    device->startTimers();
    EXPECT_TRUE(device->Timer3().isActive());
    EXPECT_EQ(device->Timer3().interval(), 2000);

    device->pollDevice();
    EXPECT_EQ(output.sent, QByteArray("h"));
    EXPECT_EQ(device->state().LinkActivity, 1);

    output.sent.clear();
    device->setDeviceClock(); // clock being set
    device->pollDevice();
    EXPECT_EQ(output.sent, QByteArray());
    device->stopClockSequence();

    output.sent.clear();
    prompter.answers << true;
    device->startDownload();
    feed("/A231133334444C05121407000130E"); // records arriving
    output.sent.clear();
    device->pollDevice();
    EXPECT_EQ(output.sent, QByteArray());
    device->downloadWatchdogExpired();

    for (const char *model : {"Vanta ID", "Norvi CID G", "GDuv1", "Norvi CID Mini"}) {
        settings.DeviceModel = QString::fromLatin1(model);
        device->pollDevice();
        EXPECT_EQ(output.sent, QByteArray()) << model;
    }
}

TEST_F(DeviceFixture, ReceivingRestartsThePollButGDuv1StopsItForGood)
{
    device->startTimers();
    feed("x");
    EXPECT_TRUE(device->Timer3().isActive());
    EXPECT_EQ(device->state().LinkActivity, 2);

    settings.DeviceModel = QStringLiteral("GDuv1");
    device->TimerDown().start();
    feed("x");
    EXPECT_FALSE(device->Timer3().isActive());
    EXPECT_FALSE(device->TimerDown().isActive());
}

TEST_F(DeviceFixture, BufferStaysBoundedUnderNoiseAndTheNextFrameIsHandled)
{
    // A partial call frame that never ends: "A" and digits, 200 KB.
    QByteArray noise;
    noise.reserve(200 * 1024);
    noise += 'A';
    QRandomGenerator rng(7);
    while (noise.size() < 200 * 1024)
        noise += char('0' + rng.bounded(10));
    int longest = 0;
    for (char c : noise) {
        device->receiveByte(c);
        longest = qMax(longest, int(buffer().size()));
    }
    EXPECT_LE(longest, DeviceController::RxBufferLimit);

    phoneBook.insert(QStringLiteral("1133334444"), QStringLiteral("Maria"));
    feed("A231133334444E");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].line, QStringLiteral("11"));
    EXPECT_EQ(calls[0].number, QStringLiteral("1133334444"));
    EXPECT_EQ(calls[0].name, QStringLiteral("Maria"));
}

TEST_F(DeviceFixture, RandomBytesNeverCrashAndKeepTheBufferBounded)
{
    for (const char *model : {"Norvi CID T", "Vanta ID", "Norvi CID G"}) {
        settings.DeviceModel = QString::fromLatin1(model);
        QRandomGenerator rng(11);
        for (int i = 0; i < 200 * 1024; ++i) {
            device->receiveByte(char(rng.bounded(256)));
            ASSERT_LE(buffer().size(), DeviceController::RxBufferLimit);
        }
    }
    // Noise may still form a frame of digits now and then; never one with other bytes.
    for (const CallLogRecord &call : calls)
        EXPECT_TRUE(CallFrame::isDeviceNumber(call.number)) << call.number.toStdString();
    EXPECT_GT(device->state().NoiseFramesDropped, 0);
}

TEST_F(DeviceFixture, NoiseFramesAreCountedNeverLoggedAndOpenNoPage)
{
    settings.CbURL = QStringLiteral("Sim3");
    settings.SiteBox = QStringLiteral("http://crm.local/f=");
    feed("A01\f\333\255E");
    feed("B9x55E");
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(device->state().NoiseFramesDropped, 2);

    phoneBook.insert(QStringLiteral("1133334444"), QStringLiteral("Maria"));
    feed("A231133334444E");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].name, QStringLiteral("Maria"));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toEncoded(), QByteArray("http://crm.local/f=A231133334444E"));
}

namespace {

// Lets the event loop run for a while, as the program's does between reads.
void idle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST_F(DeviceFixture, UnfinishedFrameIsDroppedAfterASilenceButNotDuringADownload)
{
    device->setFrameGapMs(30);
    feed("H12"); // cut-off parameter frame: left alone it would swallow the call below
    EXPECT_EQ(buffer(), QStringLiteral("H12"));
    idle(60);
    feed("A231133334444E");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].number, QStringLiteral("1133334444"));

    feed("A23"); // without a pause the frame waits as before
    feed("11");
    EXPECT_EQ(buffer(), QStringLiteral("A2311"));
    idle(60);

    feed("B01"); // left over when the download is asked for: it must not spoil the first record
    idle(60);
    prompter.answers << true;
    device->startDownload();
    feed("/A231133334444C051214");
    idle(60);
    feed("07000130E***");
    EXPECT_EQ(appDir.read("05121407.idc"),
        QByteArray("\"R\",\"11\",\"ND\",\"ND\",\"1133334444\",\"05-Dez\",\"14:07\",\"00:01:30\",\"-\"\r\n"));
}

// A program too busy to read for a while is no silence on the line: the rest of the frame is
// waiting on the port, and the call must not be lost.
TEST_F(DeviceFixture, FrameCutByABusyProgramIsKeptWhileItsRestWaitsOnThePort)
{
    device->setFrameGapMs(30);
    bool unread = true;
    device->setUnreadInputCheck([&unread] { return unread; });
    feed("A2311");
    QThread::msleep(60); // busy elsewhere, no events
    idle(60); // the quiet timer comes due while the rest waits to be read
    EXPECT_EQ(buffer(), QStringLiteral("A2311"));
    unread = false;
    feed("33334444E");
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].number, QStringLiteral("1133334444"));

    feed("H12");
    idle(60); // nothing waiting: real silence
    EXPECT_EQ(buffer(), QString());
}

TEST_F(DeviceFixture, PollWaitsForTheLineToBeQuiet)
{
    device->setPollMs(300);
    device->startTimers();
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 700) { // a character every 20 ms: never quiet long enough
        feed("x");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(20);
    }
    EXPECT_EQ(output.sent, QByteArray());
    QDeadlineTimer deadline(2000);
    while (output.sent.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_EQ(output.sent, QByteArray("h"));
}
