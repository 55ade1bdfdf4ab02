#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon and the small logo of the main window, drawn in code so that the program
// needs no image files at run time.
namespace AppIcon {

QPixmap pixmap(int size);
QIcon icon();
// Logo strip shown at the top of the main window (Image7).
QPixmap logo(int height);

} // namespace AppIcon
