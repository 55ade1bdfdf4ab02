#pragma once

#include <QString>

// The user guide shown by "Ajuda" when the program directory has no help file of its own.
namespace UserGuide {

// The guide as HTML, in Portuguese.
QString html();

} // namespace UserGuide
