#pragma once

#include <QByteArray>
#include <QString>

// "Iniciar com o sistema": the XDG autostart entry $XDG_CONFIG_HOME/autostart/duvcid.desktop
// (~/.config when unset), which the desktop session reads when the user logs in.
namespace AutostartEntry {

// Where the entry lives for this user.
QString path();

// One argument of an Exec key: quoted when it holds a reserved character, with '"', '`', '$'
// and '\' escaped inside the quotes and '%' doubled; then the escapes of a string value.
QString execArgument(const QString &argument);

// The whole entry for the given program file.
QByteArray content(const QString &program);

// Writes the entry (on) or removes it (off). False with error set when the file could not be
// written or removed; a missing entry is already off.
bool apply(bool on, const QString &program, QString *error = nullptr);

} // namespace AutostartEntry
