#pragma once

#include <QUrl>

// Hands a web address to the system's default handler. The program passes a QUrl built from
// parts, never a command line.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};
