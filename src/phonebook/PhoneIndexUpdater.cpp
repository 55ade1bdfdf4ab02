#include "phonebook/PhoneIndexUpdater.h"

#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneIndex.h"

PhoneIndexUpdater::PhoneIndexUpdater(PhoneIndex &index, QString phoneDatPath, QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_phoneDatPath(std::move(phoneDatPath))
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
    m_loadingCurrent = PhoneIndex::followsPhoneBook(
        m_index.path(), m_phoneDatPath, PhoneBookFile(m_phoneDatPath).recordCount());
}

void PhoneIndexUpdater::rebuild()
{
    if (m_running)
        m_again = true;
    else
        start(Job::Rebuild);
}

PhoneIndexUpdater::Result PhoneIndexUpdater::work(
    const QString &indexPath, const QString &phoneDatPath, Job job)
{
    Result result;
    result.index = std::make_unique<PhoneIndex>(indexPath);
    PhoneBookFile phones(phoneDatPath);
    const int count = phones.recordCount();
    if (job == Job::LoadAtStart && PhoneIndex::followsPhoneBook(indexPath, phoneDatPath, count)) {
        result.index->loadNow();
        result.ok = true;
        return result;
    }
    result.ok = result.index->build(phones, count);
    if (result.ok)
        result.index->loadNow();
    else
        result.error = result.index->errorString();
    return result;
}

void PhoneIndexUpdater::start(Job job)
{
    m_running = true;
    m_loadingCurrent = false;
    m_again = false;
    const quint64 run = ++m_run;
    const QString indexPath = m_index.path();
    const QString phoneDatPath = m_phoneDatPath;
    // The destructor waits for the worker, so this object outlives it; a notice still queued
    // when the object goes is dropped with it.
    m_worker = std::async(std::launch::async, [this, indexPath, phoneDatPath, job, run] {
        Result result = work(indexPath, phoneDatPath, job);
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
    if (result.ok) {
        m_index.adopt(std::move(*result.index));
        m_error.clear();
    } else {
        m_error = result.error;
    }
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
