#include "settings/UserLevel.h"

#include "settings/LiveSettings.h"

bool UserLevel::isJunior(const LiveSettings &settings)
{
    return settings.CbUser == Junior;
}
