/*
 * Turns a stored level text into a Level, and tells whether the level in force refuses guarded
 * actions.
 */
#include "settings/UserLevel.h"

#include "settings/LiveSettings.h"

UserLevel::Level UserLevel::parse(QStringView text)
{
    if (text == Junior)
        return Level::Junior;
    if (text == Senior)
        return Level::Senior;
    return Level::Master;
}

bool UserLevel::isJunior(const LiveSettings &settings)
{
    return settings.userLevel() == Level::Junior;
}
