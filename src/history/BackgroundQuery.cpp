#include "history/BackgroundQuery.h"

#include <QPromise>
#include <QThreadPool>

BackgroundQuery::BackgroundQuery(std::function<Job()> next, QObject *parent)
    : QObject(parent)
    , m_next(std::move(next))
{
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &BackgroundQuery::finished);
}

BackgroundQuery::~BackgroundQuery()
{
    m_watcher.waitForFinished();
}

void BackgroundQuery::start()
{
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    m_again = false;
    m_job = m_next();
    // The run holds its own copies, so the window may change while it goes on.
    runOnPool(m_watcher, m_job.run);
}

void BackgroundQuery::runOnPool(QFutureWatcher<void> &watcher, std::function<void()> work)
{
    auto promise = std::make_shared<QPromise<void>>();
    watcher.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
}

void BackgroundQuery::finished()
{
    m_running = false;
    if (m_again) { // what ran is out of date: its result is never shown
        start();
        return;
    }
    const Job done = std::exchange(m_job, {});
    done.show();
    emit shown();
}
