// A device that sends nothing must not look like a quiet day: the polled model is declared
// silent after three unanswered polls and back at its first byte, "Testar comunicação" says
// when no answer came, and the clock setting is only called done once the device spoke.
#include "DeviceFixture.h"

#include "support/SimulatedDevice.h"

namespace {

class Watch : public DeviceFixture
{
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        settings.DeviceModel = QStringLiteral("Norvi CID T");
        QObject::connect(device.get(), &DeviceController::deviceSilentChanged,
            [this](bool silent) { silentChanges.append(silent); });
    }
    void polls(int n)
    {
        for (int i = 0; i < n; ++i)
            device->pollDevice();
    }
    QList<bool> silentChanges;
};

TEST_F(Watch, ThreeUnansweredPollsMakeTheDeviceSilentUntilItsNextByte)
{
    polls(3);
    EXPECT_FALSE(device->deviceSilent()) << "the third poll has not had its time yet";
    polls(1);
    EXPECT_TRUE(device->deviceSilent());
    polls(5);
    EXPECT_EQ(silentChanges, QList<bool> {true}) << "raised once";
    EXPECT_EQ(output.sent, QByteArray(9, 'h')) << "the polls go on as before";

    feed("G00");
    EXPECT_FALSE(device->deviceSilent());
    EXPECT_EQ(silentChanges, (QList<bool> {true, false}));

    // Any byte starts the count again: two polls, a byte, three polls is no silence.
    polls(2);
    feed("x");
    polls(3);
    EXPECT_FALSE(device->deviceSilent());
    polls(1);
    EXPECT_TRUE(device->deviceSilent());

    // A port opened again starts from nothing.
    device->restartSilenceWatch();
    EXPECT_FALSE(device->deviceSilent());
    polls(3);
    EXPECT_FALSE(device->deviceSilent());
}

TEST_F(Watch, TicksWithoutAPollNeverCount)
{
    const struct {
        const char *why;
        const char *model;
        bool clockRunning;
        bool downloading;
    } cases[] = {
        {"a model that is not polled", "Norvi CID G", false, false},
        {"the other model that is not polled", "Vanta ID", false, false},
        {"the clock is being set", "Norvi CID T", true, false},
        {"a download runs", "Norvi CID T", false, true},
    };
    for (const auto &c : cases) {
        makeDevice();
        settings.DeviceModel = QString::fromLatin1(c.model);
        if (c.downloading) {
            prompter.answers.enqueue(true);
            device->startDownload();
            feed("/A231133334444C05121407000130E");
        }
        if (c.clockRunning)
            device->setDeviceClock();
        output.sent.clear();
        polls(10);
        EXPECT_FALSE(device->deviceSilent()) << c.why;
        EXPECT_FALSE(output.sent.contains('h')) << c.why;
        device->Timer1().stop();
    }
}

TEST_F(Watch, ModelChangedAwayFromThePolledOneClearsTheSilence)
{
    polls(4);
    ASSERT_TRUE(device->deviceSilent());
    settings.DeviceModel = QStringLiteral("Norvi CID G");
    polls(1);
    EXPECT_FALSE(device->deviceSilent());
}

TEST_F(Watch, TestingTheLinkSaysWhenTheDeviceDidNotAnswer)
{
    device->requestParameters();
    EXPECT_EQ(output.sent, "l");
    EXPECT_TRUE(device->ParamsWatch().isActive());
    EXPECT_EQ(device->ParamsWatch().interval(), 5000);

    // The answer in time: its row, and no word of a failure afterwards.
    feed("H0C0A0E07002820003070000");
    EXPECT_EQ(rows.size(), 1);
    EXPECT_FALSE(device->ParamsWatch().isActive());
    EXPECT_TRUE(notices().isEmpty());

    // No answer: the watch runs out and says so.
    device->setParamsAnswerMs(30);
    device->requestParameters();
    feed("G00"); // line states are no answer to "l"
    ASSERT_TRUE(waitUntil([&] { return !notices().isEmpty(); }, 2000));
    EXPECT_EQ(notices(), QStringList {"O aparelho não respondeu"});
    EXPECT_EQ(rows.size(), 1);
}

TEST_F(Watch, ClockIsOnlyAnsweredWhenTheDeviceSendsSomethingAfterIt)
{
    QStringList set;
    QStringList answered;
    QObject::connect(device.get(), &DeviceController::clockSet, [&](const QString &t) { set.append(t); });
    QObject::connect(
        device.get(), &DeviceController::clockAnswered, [&](const QString &t) { answered.append(t); });
    feed("G00"); // before the setting: no answer to it
    device->setDeviceClock();
    while (device->Timer1().isActive())
        device->stepClockSequence();
    EXPECT_EQ(set, QStringList {"05/12 14:07"});
    EXPECT_TRUE(answered.isEmpty());
    polls(4);
    EXPECT_TRUE(answered.isEmpty()) << "polls are no answer";
    feed("G00");
    feed("G10");
    EXPECT_EQ(answered, QStringList {"05/12 14:07"});
}

// The watch over a real terminal: the simulator stops answering and starts again.
TEST_F(Watch, SimulatorThatStopsAnsweringIsSilentUntilItAnswersAgain)
{
    SimulatedDevice simulated;
    ASSERT_TRUE(simulated.start(
        settings, clock, prompter, appDir.path(), QStringLiteral("Norvi CID T"), {QStringLiteral("--fast")}))
        << simulated.error.toStdString();
    DeviceController &real = *simulated.controller;
    QList<bool> changes;
    QObject::connect(&real, &DeviceController::deviceSilentChanged, [&](bool s) { changes.append(s); });
    real.setPollMs(60);
    real.startTimers();
    ASSERT_TRUE(waitUntil([&] { return simulated.sim.received().count('h') >= 5; }));
    EXPECT_TRUE(changes.isEmpty()) << "it answers every poll";

    simulated.sim.command("mute");
    ASSERT_TRUE(waitUntil([&] { return real.deviceSilent(); }));
    simulated.sim.command("unmute");
    ASSERT_TRUE(waitUntil([&] { return !real.deviceSilent(); }));
    EXPECT_EQ(changes, (QList<bool> {true, false}));
}

} // namespace
