#pragma once

#include <QString>

// Caption of every message box and name of the settings store.
inline const QString ProgramTitle = QStringLiteral("DuvCid");
