#pragma once

#include <QString>

class CallLogLoader;

// Today's daily log put into the call list at start (Preferências, "Mostrar as chamadas de hoje
// ao abrir"), read by the loader of "Ler". The file is looked at first: one that is not a day's
// calls (torn, far too large, unreadable) stays out and the list starts empty.
namespace TodayCalls {

// A day of 40 busy lines writes a few megabytes; anything past this is not a daily log, and
// reading it would only keep the start busy.
inline constexpr qint64 MaxBytes = 64LL * 1024 * 1024;

// Why path must not be read into the list, as the status bar says it; empty when it may be,
// or when there is nothing to read (no calls yet today).
QString problemWith(const QString &path, qint64 maxBytes = MaxBytes);

// Reads path into the list through loader, under any live call already there. Returns the
// problem that kept it out (empty when read, or when there was nothing to read).
QString show(CallLogLoader &loader, const QString &path, qint64 maxBytes = MaxBytes);

} // namespace TodayCalls
