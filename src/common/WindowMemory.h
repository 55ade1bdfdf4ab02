#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

// Where the user left each window and how wide the call list's columns were, kept in the
// settings store DuvCid.conf (group "Janelas"), one entry per window name.
namespace WindowMemory {

struct Place {
    QRect geometry; // client area, in screen coordinates; the normal one when maximised
    bool maximised = false;
};

std::optional<Place> place(const QString &window);
void rememberPlace(const QString &window, const Place &place);

// Column widths in pixels, one per column; empty when none were kept.
QList<int> columnWidths(const QString &list);
void rememberColumnWidths(const QString &list, const QList<int> &widths);

} // namespace WindowMemory
