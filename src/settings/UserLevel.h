#pragma once

#include <QString>
#include <QStringView>

struct LiveSettings;

namespace UserLevel {

inline const QString Master = QStringLiteral("Master");
inline const QString Senior = QStringLiteral("Senior");
inline const QString Junior = QStringLiteral("Junior");

enum class Level { Master, Senior, Junior };

// The level a stored text names: exactly "Senior" or "Junior" (case-sensitive, untrimmed);
// any other text is Master, as config.dvn is read.
Level parse(QStringView text);
inline const QString &name(Level level)
{
    return level == Level::Junior ? Junior : level == Level::Senior ? Senior : Master;
}

// Refusal shown by every guarded action to a "Junior" user.
inline const QString NoPermission = QStringLiteral("Usuário sem permissão para executar essa tarefa");

// True when the level in force is exactly "Junior" (case-sensitive, untrimmed): the only
// level that guarded actions refuse. "Senior" has the rights of "Master".
bool isJunior(const LiveSettings &settings);

} // namespace UserLevel
