#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window opens: the pure part of WindowPlacement, so that screens which come and go
// can be tried in a table without a display.
struct PlacementRequest {
    QSize size; // client size: the remembered one, else the window's own
    QSize minimum; // the window's minimum client size
    std::optional<QPoint> rememberedAt; // client top-left where the user left it
    QRect owner; // frame of the window it belongs to; empty when none is shown
    QList<QRect> screens; // available area (without panels) of every screen there is
    int currentScreen = 0; // index into screens used when nothing else decides
    QMargins frame; // the window manager's frame around the client area
};

namespace WindowPlacementRules {

// The client rectangle: the remembered place when it is still on a screen, else centred on the
// owner (or on the current screen); the whole frame always inside one screen's available area,
// shrunk to it when larger.
QRect place(const PlacementRequest &request);

// Index of the screen holding most of rect (its frame); -1 when rect touches none.
int screenOf(const QRect &rect, const QList<QRect> &screens);

} // namespace WindowPlacementRules
