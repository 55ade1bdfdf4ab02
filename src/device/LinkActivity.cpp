/*
 * Any value besides 1 and 2, negatives included, shows Off and is left unchanged.
 */
#include "device/LinkActivity.h"

ActivityImage Timer5LinkActivity(int &LinkActivity)
{
    switch (LinkActivity) {
    case 1:
        LinkActivity = 0;
        return ActivityImage::Tx;
    case 2:
        LinkActivity = 0;
        return ActivityImage::Rx;
    default:
        return ActivityImage::Off;
    }
}
