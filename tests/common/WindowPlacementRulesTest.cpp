// Where a window opens, screens coming and going: a table of remembered places, owners and
// screen layouts, each row with its reason.
#include "common/WindowPlacementRules.h"

#include <gtest/gtest.h>

namespace {

// Usable area of the left screen; the panel's 40 rows are already excluded.
const QRect Left(0, 0, 1366, 728); // 1366x768 with a 40-pixel panel at the bottom
const QRect Right(1366, 0, 1920, 1080);
// Frame margins of left 4, top 28 (the title bar), right 4 and bottom 4; a 400x300 window
// therefore takes 408x332 on screen.
const QMargins Frame(4, 28, 4, 4);

struct Row {
    const char *why;
    PlacementRequest request;
    QRect expected;
};

// Fills a PlacementRequest with defaults: screen 0 as current, no minimum size, and the usual
// Frame.
PlacementRequest request(QSize size, std::optional<QPoint> at, QRect owner, QList<QRect> screens,
    int current = 0, QSize minimum = {}, QMargins frame = Frame)
{
    PlacementRequest r;
    r.size = size;
    r.minimum = minimum;
    r.rememberedAt = at;
    r.owner = owner;
    r.screens = std::move(screens);
    r.currentScreen = current;
    r.frame = frame;
    return r;
}

} // namespace

TEST(WindowPlacementRules, PlacesEachCaseInsideAScreenThatExists)
{
    const QRect owner(200, 100, 800, 500); // frame of the main window on the left screen
    // Worked example for the first row: the owner's centre is (599, 349); centring the 408x332
    // framed window there puts the frame at (395, 183), and the client area sits 4 right and 28
    // down at (399, 211).
    const QList<Row> rows = {
        {"first time: centred on the owner's frame", request({400, 300}, std::nullopt, owner, {Left}),
            QRect(399, 211, 400, 300)},
        {"first time without an owner: centred on the current screen",
            request({400, 300}, std::nullopt, {}, {Left, Right}, 1), QRect(2125, 401, 400, 300)},
        {"remembered on a screen that exists: exactly there",
            request({400, 300}, QPoint(1500, 600), owner, {Left, Right}), QRect(1500, 600, 400, 300)},
        {"remembered on the right screen, now unplugged: centred on the owner, left screen",
            request({400, 300}, QPoint(1500, 600), owner, {Left}), QRect(399, 211, 400, 300)},
        {"remembered on a lost screen, no owner shown: centred on the current screen",
            request({400, 300}, QPoint(2500, 600), {}, {Left}), QRect(482, 225, 400, 300)},
        {"remembered half off the right edge: pulled in", request({400, 300}, QPoint(1200, 100), {}, {Left}),
            QRect(962, 100, 400, 300)},
        {"title bar above the screen: pulled down so it can be dragged",
            request({400, 300}, QPoint(300, 5), {}, {Left}), QRect(300, 28, 400, 300)},
        {"owner near the bottom: the window stays above the panel",
            request({400, 300}, std::nullopt, QRect(600, 500, 700, 220), {Left}), QRect(749, 424, 400, 300)},
        {"larger than the screen: shrunk to the available area, frame included",
            request({980, 900}, std::nullopt, {}, {QRect(0, 0, 1092, 584)}), QRect(55, 28, 980, 552)},
        {"larger than a scaled screen both ways: the whole frame on screen",
            request({1200, 700}, std::nullopt, {}, {QRect(0, 0, 960, 540)}), QRect(4, 28, 952, 508)},
        {"a minimum larger than the remembered size wins",
            request({100, 80}, QPoint(50, 60), {}, {Left}, 0, {300, 200}), QRect(50, 60, 300, 200)},
        {"no frame known and no owner: centred exactly",
            request({400, 300}, std::nullopt, {}, {Left}, 0, {}, {}), QRect(482, 213, 400, 300)},
        {"a screen not at the origin",
            request({400, 300}, QPoint(-50, -50), {}, {QRect(-1920, -200, 1920, 1080)}),
            QRect(-404, -50, 400, 300)},
        {"current screen index out of range: the last screen",
            request({400, 300}, std::nullopt, {}, {Left, Right}, 7), QRect(2125, 401, 400, 300)},
    };
    // The reason text is printed on a failure, which names the case that broke.
    for (const Row &row : rows)
        EXPECT_EQ(WindowPlacementRules::place(row.request), row.expected) << row.why;
}

TEST(WindowPlacementRules, NoScreenAtAllKeepsTheWindowAsItWas)
{
    // With no screens there is nothing to fit into, so the remembered point and the size are
    // returned unchanged.
    EXPECT_EQ(
        WindowPlacementRules::place(request({400, 300}, QPoint(10, 20), {}, {})), QRect(10, 20, 400, 300));
}

TEST(WindowPlacementRules, ScreenOfPicksTheScreenHoldingMostOfTheWindow)
{
    // The window spans x 1300 to 1499: 66 columns on Left and 134 on Right, so Right (1) wins; at
    // 1200 the split is 166 to 34 and Left (0) wins; a window on no screen gives -1.
    EXPECT_EQ(WindowPlacementRules::screenOf(QRect(1300, 0, 200, 100), {Left, Right}), 1);
    EXPECT_EQ(WindowPlacementRules::screenOf(QRect(1200, 0, 200, 100), {Left, Right}), 0);
    EXPECT_EQ(WindowPlacementRules::screenOf(QRect(5000, 0, 200, 100), {Left, Right}), -1);
}
