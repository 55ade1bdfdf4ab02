/*
 * Merges the server's change notices from other sessions into one queued callback per burst, and
 * calls the tick callback from a repeating timer that starts in the constructor.
 */
#include "phonedb/DatabaseListener.h"

#include <QSqlDatabase>
#include <QSqlDriver>

DatabaseListener::DatabaseListener(
    std::function<void()> changedElsewhere, std::function<void()> tick, QObject *parent)
    : QObject(parent)
    , m_changedElsewhere(std::move(changedElsewhere))
    , m_tick(std::move(tick))
{
    m_timer.setInterval(TickInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_tick(); });
    m_timer.start();
}

bool DatabaseListener::listen(const QString &connectionName, const QString &channel)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    QSqlDriver *driver = db.driver();
    if (!driver || !db.isOpen())
        return false;
    // Notices from this session are dropped. m_pending merges a burst: several notices before the
    // event loop runs again post one changedElsewhere. The flag is cleared before the call, so a
    // notice that arrives during it posts another.
    connect(driver, &QSqlDriver::notification, this,
        [this](const QString &, QSqlDriver::NotificationSource source, const QVariant &) {
            // This desk's own changes are already known.
            if (source == QSqlDriver::SelfSource || m_pending)
                return;
            m_pending = true;
            post([this] {
                m_pending = false;
                m_changedElsewhere();
            });
        });
    return driver->subscribeToNotification(channel);
}

void DatabaseListener::post(std::function<void()> f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void DatabaseListener::tickSoon()
{
    QTimer::singleShot(SoonInterval, this, [this] { m_tick(); });
}
