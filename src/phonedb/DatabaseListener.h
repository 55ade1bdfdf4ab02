#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The window thread's watch on the phone book's server: other desks' changes come as
// notifications on a channel (LISTEN), merged so that a burst is handled once, and a beat
// every TickInterval lets the store notice a server that went away or came back.
class DatabaseListener final : public QObject
{
    Q_OBJECT

public:
    static constexpr int TickInterval = 1000; // milliseconds
    // The next beat, sooner (waiting for the server's first answer at start).
    static constexpr int SoonInterval = 20; // milliseconds

    DatabaseListener(
        std::function<void()> changedElsewhere, std::function<void()> tick, QObject *parent = nullptr);

    // Subscribes to the channel on the named connection (again after every reconnection: the
    // subscription goes with the connection). False when the server refused.
    bool listen(const QString &connectionName, const QString &channel);
    // Beats once more after SoonInterval.
    void tickSoon();
    // Runs f on this object's thread once the current work is done (never inside it).
    void post(std::function<void()> f);

private:
    std::function<void()> m_changedElsewhere;
    std::function<void()> m_tick;
    QTimer m_timer;
    bool m_pending = false;
};
