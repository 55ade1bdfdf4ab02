/*
 * Tests the timed sequence that sets the device clock and then sends the line and block settings.
 * The sequence is started with setDeviceClock or startSettingsCommand and then stepped one Timer1
 * tick at a time until the timer stops. Bytes go to the fixture's RecordingOutput, and `clockMenu`
 * records whether the clock menu is hidden or shown.
 */
#include "DeviceFixture.h"

namespace {

// Runs Timer1 ticks until the sequence stops; returns the ticks it took.
int runClock(DeviceController &device)
{
    int ticks = 0;
    // The 100-tick cap stops the test from spinning if a sequence never stops its timer.
    while (device.Timer1().isActive() && ticks < 100) {
        device.stepClockSequence();
        ++ticks;
    }
    return ticks;
}

} // namespace

TEST_F(DeviceFixture, ClockSequenceSendsDateTimeTwiceThenSettings)
{
    settings.CbLinhas = QStringLiteral("40");
    settings.CbGRV3 = QStringLiteral("0");
    device->setDeviceClock();
    // The clock menu is hidden as soon as the sequence starts.
    EXPECT_EQ(clockMenu, QList<bool> {false});
    EXPECT_EQ(device->Timer1().interval(), 5);
    EXPECT_EQ(runClock(*device), 14);
    // Each clock command is 0x66 followed by day, month, hour and minute as bytes (5, 12, 14, 7).
    // The settings command is 0x6a, the line count "40" as the byte 0x28, and the block text "0"
    // as its character 0x30.
    EXPECT_EQ(output.sent.toHex(' '), QByteArray("66 05 0c 0e 07 66 05 0c 0e 07 6a 28 30"));
    EXPECT_EQ(clockMenu, (QList<bool> {false, true}));
    // After the run the step counter is back at 1 and the menu is shown again.
    EXPECT_EQ(device->ClockStep(), 1);
}

TEST_F(DeviceFixture, ClockIsReadAfreshAtEveryTick)
{
    // The first pass reads 31/01 23:59, sent as 1f 01 17 3b.
    clock.set(QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59)));
    device->setDeviceClock();
    for (int i = 0; i < 6; ++i)
        device->stepClockSequence();
    // The clock changes after the first pass; the second pass carries 01/02 00:00, so the time is
    // read when each pass is sent.
    clock.set(QDateTime(QDate(2026, 2, 1), QTime(0, 0, 0)));
    runClock(*device);
    EXPECT_EQ(output.sent.left(10).toHex(' '), QByteArray("66 1f 01 17 3b 66 01 02 00 00"));
}

TEST_F(DeviceFixture, ClockSequenceVariants)
{
    const struct {
        const char *why;
        const char *model;
        const char *lines;
        const char *block;
        int startStep;
        const char *sentHex;
    } cases[] = {
        {"settings only from step 97", "Norvi CID T", "06", "3", 97, "6a 06 33"},
        {"empty block time sends nothing at the end", "Vanta ID", "40", "", 97, "6a 28"},
        {"GDuv1 sends nothing", "GDuv1", "40", "0", 1, ""},
        {"Mini sends nothing", "Norvi CID Mini", "40", "0", 97, ""},
        {"other model text: clock only", "Outro", "40", "0", 1, "66 05 0c 0e 07 66 05 0c 0e 07"},
    };
    for (const auto &c : cases) {
        settings.DeviceModel = QString::fromLatin1(c.model);
        settings.CbLinhas = QString::fromLatin1(c.lines);
        settings.CbGRV3 = QString::fromLatin1(c.block);
        output.sent.clear();
        // A start step of 97 means the settings-only entry point; other values start with the
        // clock.
        if (c.startStep == 97)
            device->startSettingsCommand();
        else
            device->setDeviceClock();
        runClock(*device);
        EXPECT_EQ(output.sent.toHex(' '), QByteArray(c.sentHex)) << c.why;
        EXPECT_FALSE(device->Timer1().isActive()) << c.why;
    }
}

TEST_F(DeviceFixture, MenuCommandsWaitForTheClockSequence)
{
    device->setDeviceClock();
    // None of these commands may prompt or send anything while the sequence runs.
    device->requestParameters();
    device->startDownload();
    device->eraseMemory();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(output.sent, QByteArray());
    runClock(*device);
    output.sent.clear();
    device->requestParameters();
    // Once the sequence has finished, the same request sends "l" at once.
    EXPECT_EQ(output.sent, QByteArray("l"));
}
