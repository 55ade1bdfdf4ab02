#pragma once

#include "common/UrlOpener.h"

#include <QList>
#include <QUrl>

// Stand-ins for the system's URL handler: one that only says yes, one that also records.
class NoOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override { return true; }
};

class RecordingOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};
