/*
 * Checks how G frames light the line panel. A table feeds frames to a LinePanelState with a line
 * count parsed from CbLinhas and lists the lines it shows afterwards. A controller test checks
 * which changes reach lineStateChanged and that the recording timer stops the signals.
 */
#include "DeviceFixture.h"
#include "device/LinePanelState.h"
#include "settings/LiveSettings.h"

namespace {

// Lists the shown lines in ascending order, from 1 to LineCount.
QList<int> shownLines(const LinePanelState &panel)
{
    QList<int> out;
    for (int line = 1; line <= LinePanelState::LineCount; ++line)
        if (panel.isShown(line))
            out.append(line);
    return out;
}

struct GCase {
    const char *why;
    const char *lines; // CbLinhas
    QList<const char *> frames;
    QList<int> shown;
};

const GCase gCases[] = {
    {"F shows the group", "40", {"G0F"}, {1, 2, 3, 4}},
    {"0 hides it again", "40", {"G0F", "G00"}, {}},
    {"bit 1 is the group's first line", "40", {"G21"}, {9}},
    {"bit 8 is the group's last line", "40", {"G28"}, {12}},
    {"last group", "40", {"G9F"}, {37, 38, 39, 40}},
    {"lower-case digit", "40", {"G2a"}, {10, 12}},
    {"configured count cuts its group", "06", {"G1F"}, {5, 6}},
    {"groups above the count still decode", "06", {"G2F"}, {9, 10, 11, 12}},
    {"count at a group's end cuts nothing", "08", {"G1F"}, {5, 6, 7, 8}},
    {"a count written with one digit cuts as well", " 6", {"G1F"}, {5, 6}},
    {"a count that is no number cuts nothing", "6x", {"G1F"}, {5, 6, 7, 8}},
    {"not a hex digit changes nothing", "40", {"G0F", "G0X"}, {1, 2, 3, 4}},
    {"group not a digit changes nothing", "40", {"G0F", "GAF"}, {1, 2, 3, 4}},
    {"a frame touches only its group", "40", {"G0F", "G13"}, {1, 2, 3, 4, 5, 6}},
};

} // namespace

class GFrames : public ::testing::TestWithParam<GCase>
{
};

TEST_P(GFrames, ShowBusyLines)
{
    LinePanelState panel;
    for (const char *frame : GetParam().frames)
        panel.DecodeGFrame(QString::fromLatin1(frame), parseLineCount(QString::fromLatin1(GetParam().lines)));
    EXPECT_EQ(shownLines(panel), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, GFrames, ::testing::ValuesIn(gCases), [](const auto &info) {
    std::string name;
    for (const char *p = info.param.why; *p; ++p)
        name += std::isalnum(uchar(*p)) ? *p : '_';
    return name;
});

TEST_F(DeviceFixture, GFramesDriveThePanelSignalsUnlessTheRecordingSwitchIsOn)
{
    feed("G0F");
    EXPECT_EQ(lineChanges, (QList<QPair<int, bool>> {{1, true}, {2, true}, {3, true}, {4, true}}));
    lineChanges.clear();
    feed("G0F"); // nothing changed, nothing signalled
    EXPECT_TRUE(lineChanges.isEmpty());
    feed("G02");
    EXPECT_EQ(lineChanges, (QList<QPair<int, bool>> {{1, false}, {3, false}, {4, false}}));

    // A non-empty AuxCodeAtStart makes the rebuilt device start TimerREC; while it runs, G frames
    // are consumed without any signal.
    settings.AuxCodeAtStart = QStringLiteral("1234567890");
    makeDevice();
    lineChanges.clear();
    device->startTimers();
    EXPECT_TRUE(device->TimerREC().isActive());
    feed("G0F");
    EXPECT_TRUE(lineChanges.isEmpty());
    EXPECT_EQ(buffer(), QString());

    device->stopClockSequence(); // a port change in the settings turns the switch off
    feed("G0F");
    EXPECT_EQ(lineChanges.size(), 4);
}
