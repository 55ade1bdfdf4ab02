#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class OfficeTopics;

// The retained configuration messages that make a home-automation hub list the station by
// itself: a "last caller" sensor whose state is the caller's name (or number) and whose
// attributes are the whole last call, one occupancy sensor per monitored line, and the
// station's availability on its status topic.
class HomeAssistantDiscovery
{
public:
    struct Message {
        QString topic;
        QByteArray payload; // JSON, published retained
    };

    // lines: the monitored lines (1 to 40; others are left out). version: the program's version
    // for the device block.
    static QList<Message> messages(
        const OfficeTopics &topics, const QList<int> &lines, const QString &version);
    // The empty retained payloads that remove the entities of lines no longer monitored.
    static QList<Message> removals(const OfficeTopics &topics, const QList<int> &lines);
};
