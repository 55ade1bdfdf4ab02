#pragma once

#include <QSettings>

// DuvCid.conf: the settings store every part of the program shares (the user's config folder,
// or the private one the tests point it at).
namespace ProgramStore {

// The store, its file made owner-only (created empty with mode 0600 when missing) before anything
// is written to it.
QSettings open();
// Writes the store out and leaves it readable by its owner alone, as a store that holds a
// password must be. False when it could not be written.
bool syncOwnerOnly(QSettings &store);

} // namespace ProgramStore
