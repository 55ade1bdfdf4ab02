#pragma once

#include "common/UrlOpener.h"

// Opens a web address with the desktop's default handler; where the platform has none (as on
// the offscreen platform) it runs xdg-open with the address as its only argument, no shell.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};
