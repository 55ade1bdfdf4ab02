// What the window hears after a device action: the date and time the clock setting sent, how
// many calls a download saved, the progress bar hidden at the end, and a pending download
// cancelled at once with the watchdog's clean-up.
#include "DeviceFixture.h"

namespace {

// The cap of 100 ticks keeps a sequence that never stops from hanging the test.
void runClock(DeviceController &device)
{
    for (int ticks = 0; device.Timer1().isActive() && ticks < 100; ++ticks)
        device.stepClockSequence();
}

class Feedback : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The three signals are stored in order, so the tests can check both each value and how
        // many times it was sent.
        QObject::connect(
            device.get(), &DeviceController::clockSet, [this](const QString &t) { clockSet.append(t); });
        QObject::connect(device.get(), &DeviceController::downloadProgressVisible,
            [this](bool on) { barVisible.append(on); });
        QObject::connect(
            device.get(), &DeviceController::downloadCounted, [this](const QString &path, int n) {
                counted.append({path, n});
            });
    }
    // The queued "yes" answers the confirmation that startDownload asks for.
    void requestDownload()
    {
        prompter.answers.enqueue(true);
        device->startDownload();
    }
    // Hidden is included so that dot-named files also count in the check that nothing temporary is
    // left behind.
    QStringList files() const { return QDir(appDir.path()).entryList(QDir::Files | QDir::Hidden); }

    QStringList clockSet;
    QList<bool> barVisible;
    QList<QPair<QString, int>> counted;
};

TEST_F(Feedback, ClockSettingTellsTheDateAndTimeTheDeviceWasSent)
{
    // The message is the date and time as "dd/MM hh:mm". It is only sent after a clock pass has
    // gone out, so settings-only runs and a model that takes no commands send none.
    const struct {
        const char *why;
        const char *model;
        bool settingsOnly;
        QStringList expected;
    } cases[] = {
        {"clock then settings", "Norvi CID T", false, {"05/12 14:07"}},
        {"clock only", "Outro", false, {"05/12 14:07"}},
        {"settings only: no clock was set", "Norvi CID T", true, {}},
        {"a model that takes no commands", "GDuv1", false, {}},
    };
    for (const auto &c : cases) {
        settings.DeviceModel = QString::fromLatin1(c.model);
        clockSet.clear();
        if (c.settingsOnly)
            device->startSettingsCommand();
        else
            device->setDeviceClock();
        runClock(*device);
        EXPECT_EQ(clockSet, c.expected) << c.why;
    }
}

TEST_F(Feedback, ClockMessageNamesTheTimeOfTheSecondPassAndAStoppedSequenceSaysNothing)
{
    settings.DeviceModel = QStringLiteral("Norvi CID T");
    clock.set(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)));
    device->setDeviceClock();
    // Six ticks finish the first pass; the clock then jumps to the next day before the second
    // pass.
    for (int i = 0; i < 6; ++i)
        device->stepClockSequence();
    clock.set(QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0)));
    runClock(*device);
    // The message names the time sent in the second pass, not the first.
    EXPECT_EQ(clockSet, QStringList {"01/02 00:00"});

    device->setDeviceClock();
    for (int i = 0; i < 10; ++i) // the second pass is out, the settings part not yet
        device->stepClockSequence();
    // Stopping after the second pass but before the settings part sends no message, and neither
    // does the settings-only run after it. That shows the message comes only at the end of the
    // whole sequence.
    device->stopClockSequence();
    device->startSettingsCommand();
    runClock(*device);
    EXPECT_EQ(clockSet.size(), 1);
}

TEST_F(Feedback, FinishedDownloadCountsItsCallsAndHidesTheBar)
{
    requestDownload();
    EXPECT_EQ(barVisible, QList<bool> {true}) << "shown from the request, with its cancel button";
    // "/" opens the download. The file is named from the first record's day, month, hour and
    // minute after "C" (05121407).
    feed("/A231133334444C05121407000130E");
    feed("B0155512345C04121010000005E");
    // This frame is too short to be a record, so it is not counted.
    feed("A0112C0312090900000010E"); // too short to be a record
    // "***" ends the download: one count of the two records is sent, and the progress bar is
    // hidden.
    feed("***");
    ASSERT_EQ(counted.size(), 1);
    EXPECT_EQ(counted[0].first, appDir.file("05121407.idc"));
    EXPECT_EQ(counted[0].second, 2);
    EXPECT_EQ(barVisible.last(), false);
}

TEST_F(Feedback, CancelEndsAPendingDownloadAtOnceWithTheWatchdogsCleanUp)
{
    appDir.write("05121407.idc", "older file");
    int cancelled = 0;
    QObject::connect(device.get(), &DeviceController::downloadCancelled, [&] { ++cancelled; });

    // With no download pending, cancelling sends nothing and does not touch the progress bar.
    device->cancelDownload(); // nothing pending: nothing happens
    EXPECT_EQ(cancelled, 0);
    EXPECT_TRUE(barVisible.isEmpty());

    const struct {
        const char *why;
        QByteArray fed;
    } cases[] = {
        {"the device never answered", ""},
        {"stalled mid-record", "/A231133334444C05121407000130EA2311"},
    };
    for (const auto &c : cases) {
        // The cursor list is cleared so that each case checks only its own busy-cursor changes.
        cursor.clear();
        requestDownload();
        // The second case stops partway through a record, so unsaved data is waiting when the
        // cancel arrives.
        feed(c.fed);
        device->cancelDownload();
        EXPECT_EQ(cancelled, 1) << c.why;
        cancelled = 0;
        EXPECT_FALSE(device->downloadPending()) << c.why;
        EXPECT_FALSE(device->TimerDown().isActive()) << c.why;
        EXPECT_EQ(barVisible.last(), false) << c.why;
        EXPECT_TRUE(cursor.isEmpty() || cursor.last() == false) << c.why;
        // The file that existed before is left as it was, and no temporary file is left beside it.
        EXPECT_EQ(appDir.read("05121407.idc"), "older file") << c.why;
        EXPECT_EQ(files(), QStringList {"05121407.idc"}) << c.why << ": no temporary file left";
        // A cancel the user asked for must not show the communication-failure notice.
        EXPECT_FALSE(notices().contains(QStringLiteral("FALHA de Comunicação")))
            << c.why << ": the user knows";
        EXPECT_EQ(buffer(), QString()) << c.why;
    }
    // Calls are read again, and a stray "/" is no download.
    feed("A011133334444E/");
    EXPECT_EQ(calls.size(), 1);
    EXPECT_EQ(buffer(), QString());
}

} // namespace
