#pragma once

#include <QString>

// The program directory AppDir: the executable's directory when it is writable, otherwise
// the per-user data directory (created when missing), for an installed copy.
QString resolveProgramDir();

// Joins the program directory and a bare file name, the way every file operation opens its
// files by name in the program directory.
QString programFile(const QString &appDir, const QString &name);
