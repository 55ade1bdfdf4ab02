#pragma once

#include "office/OfficeSettings.h"

#include <QString>

// Whether the office-network settings typed in the window can be used.
namespace OfficeSettingsCheck {

// Empty when they can be saved; otherwise the first problem, in Portuguese. A copy alone needs
// nothing else; the fields that do not apply to the role are not checked.
QString problem(const OfficeSettings &settings);

// A desk's lines: empty (every line) or numbers 1 to 99 and ranges "a-b" separated by commas.
bool validLines(const QString &text);

} // namespace OfficeSettingsCheck
