#include "common/WindowPlacementRules.h"

#include <QtGlobal>

namespace WindowPlacementRules {

int screenOf(const QRect &rect, const QList<QRect> &screens)
{
    int best = -1;
    qint64 bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect common = screens.at(i).intersected(rect);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}

namespace {

// One coordinate of the frame's corner, kept inside [low, low + room - length]; a frame longer
// than the room starts at low, so its title bar and menus stay reachable.
int clampStart(int start, int length, int low, int room)
{
    if (length >= room)
        return low;
    return qBound(low, start, low + room - length);
}

} // namespace

QRect place(const PlacementRequest &r)
{
    QSize size = r.size.expandedTo(r.minimum).expandedTo(QSize(1, 1));
    if (r.screens.isEmpty())
        return QRect(r.rememberedAt.value_or(QPoint(0, 0)), size);

    const QMargins &m = r.frame;
    const auto frameOf = [&m](const QRect &client) { return client.marginsAdded(m); };

    // A remembered place counts while it is still on a screen that exists.
    int screen = -1;
    if (r.rememberedAt)
        screen = screenOf(frameOf(QRect(*r.rememberedAt, size)), r.screens);
    const bool remembered = screen >= 0;
    const int ownerScreen = r.owner.isValid() ? screenOf(r.owner, r.screens) : -1;
    if (!remembered)
        screen = ownerScreen >= 0 ? ownerScreen
                                  : qBound(0, r.currentScreen, static_cast<int>(r.screens.size()) - 1);
    const QRect area = r.screens.at(screen);

    // Larger than the screen: as large as the screen.
    const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    size = size.boundedTo(room).expandedTo(QSize(1, 1));

    QPoint topLeft;
    if (remembered) {
        topLeft = *r.rememberedAt;
    } else {
        const QPoint centre = ownerScreen == screen ? r.owner.center() : area.center();
        const QSize frameSize = size.grownBy(m);
        topLeft = centre - QPoint(frameSize.width() / 2, frameSize.height() / 2) + QPoint(m.left(), m.top());
    }
    QRect frame = frameOf(QRect(topLeft, size));
    frame.moveTo(clampStart(frame.x(), frame.width(), area.x(), area.width()),
        clampStart(frame.y(), frame.height(), area.y(), area.height()));
    return frame.marginsRemoved(m);
}

} // namespace WindowPlacementRules
