#include "phonebook/PhoneIndexUpdater.h"

#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneIndex.h"

PhoneIndexUpdater::PhoneIndexUpdater(PhoneIndex &index, const PhoneBookStore &phones, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_phones(phones)
{
}

PhoneIndexUpdater::~PhoneIndexUpdater()
{
    if (m_worker.valid())
        m_worker.wait();
}

void PhoneIndexUpdater::loadAtStart()
{
    if (m_running) {
        m_again = true;
        return;
    }
    start(Job::LoadAtStart);
    const QString phoneDat = m_phones.filePath();
    m_loadingCurrent = !phoneDat.isEmpty()
        && PhoneIndex::followsPhoneBook(m_index.path(), phoneDat, m_phones.openAnother()->recordCount());
}

void PhoneIndexUpdater::rebuild()
{
    if (m_running)
        m_again = true;
    else
        start(Job::Rebuild);
}

PhoneIndexUpdater::Result PhoneIndexUpdater::work(const QString &indexPath, PhoneBookStore &phones, Job job)
{
    Result result;
    result.index = std::make_unique<PhoneIndex>(indexPath);
    const QString phoneDat = phones.filePath();
    const int count = phones.recordCount();
    if (job == Job::LoadAtStart && !phoneDat.isEmpty()
        && PhoneIndex::followsPhoneBook(indexPath, phoneDat, count)) {
        result.index->loadNow();
        result.ok = true;
        return result;
    }
    result.ok = result.index->build(phones, count);
    result.badRecords = phones.badRecordCount();
    if (result.ok) {
        result.index->loadNow();
        return result;
    }
    result.error = result.index->errorString();
    // A server out of reach at start: calls are answered from the last run's index until it
    // comes back (a failed build leaves index.tmp as it was).
    if (job == Job::LoadAtStart && phoneDat.isEmpty()) {
        result.index->loadNow();
        result.adoptAnyway = true;
    }
    return result;
}

void PhoneIndexUpdater::start(Job job)
{
    m_running = true;
    m_loadingCurrent = false;
    m_again = false;
    const quint64 run = ++m_run;
    const QString indexPath = m_index.path();
    // Made here, used and destroyed on the worker: a server connection belongs to the thread
    // that opens it.
    std::shared_ptr<PhoneBookStore> phones = m_phones.openAnother();
    // The destructor waits for the worker, so this object outlives it; a notice still queued
    // when the object goes is dropped with it.
    m_worker
        = std::async(std::launch::async, [this, indexPath, phones = std::move(phones), job, run]() mutable {
              Result result = work(indexPath, *phones, job);
              phones.reset();
              QMetaObject::invokeMethod(
                  this,
                  [this, run] {
                      // finish() may have taken this run's result already.
                      if (m_running && run == m_run)
                          takeResult();
                  },
                  Qt::QueuedConnection);
              return result;
          });
}

void PhoneIndexUpdater::takeResult()
{
    Result result = m_worker.get();
    m_running = false;
    if (result.ok || result.adoptAnyway)
        m_index.adopt(std::move(*result.index));
    if (result.ok) {
        m_error.clear();
        m_badRecords = result.badRecords;
    } else
        m_error = result.error;
    if (m_again) {
        start(Job::Rebuild);
        return;
    }
    emit updated(result.ok);
}

bool PhoneIndexUpdater::finish()
{
    while (m_running)
        takeResult();
    return m_error.isEmpty();
}
