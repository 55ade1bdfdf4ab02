#include "phonebook/PhoneIndexUpdater.h"

#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sched.h>
#include <sys/stat.h>

namespace {

// A shared store's index.tmp is current when index.mark, written beside it after each rebuild,
// holds the store's contentMark() of now and index.tmp's size and time as the rebuild left them.
QString markPath(const QString &indexPath)
{
    return QFileInfo(indexPath).dir().filePath(QStringLiteral("index.mark"));
}

QByteArray indexStamp(const QString &indexPath)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(indexPath).constData(), &st) != 0)
        return {};
    return QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' '
        + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

// The bad-record count the mark holds when index.tmp follows storeMark, -1 otherwise.
int followsStore(const QString &indexPath, const QByteArray &storeMark)
{
    if (storeMark.isEmpty())
        return -1;
    QFile file(markPath(indexPath));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 3 || lines[0] != storeMark.toHex() || lines[1] != indexStamp(indexPath))
        return -1;
    bool ok = false;
    const int bad = lines[2].toInt(&ok);
    return ok ? bad : -1;
}

// Keeps the calling thread off the processor the thread that started it runs on, where the
// machine has another: a new thread first shares its starter's processor, and the table's
// load then takes turns with the first lookups at start instead of running beside them.
void leaveProcessorOf(int starterCpu)
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (starterCpu < 0 || sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2
        || !CPU_ISSET(starterCpu, &allowed))
        return;
    CPU_CLR(starterCpu, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
#else
    Q_UNUSED(starterCpu);
#endif
}

} // namespace

void PhoneIndexUpdater::writeMark(const QString &indexPath, const QByteArray &storeMark, int bad)
{
    if (storeMark.isEmpty())
        return;
    QSaveFile file(markPath(indexPath));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(storeMark.toHex() + '\n' + indexStamp(indexPath) + '\n' + QByteArray::number(bad) + '\n');
        file.commit();
    }
}

PhoneIndexUpdater::PhoneIndexUpdater(PhoneIndex &index, PhoneBookStore &phones, QObject *parent)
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
    m_loadingCurrent = phoneDat.isEmpty()
        ? followsStore(m_index.path(), m_phones.contentMark()) >= 0
        : PhoneIndex::followsPhoneBook(m_index.path(), phoneDat, m_phones.openAnother()->recordCount());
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
    // Taken before the pass: a change made during it leaves the mark behind, and the next
    // start rebuilds.
    const QByteArray storeMark = phones.contentMark();
    if (job == Job::LoadAtStart) {
        if (const int bad = followsStore(indexPath, storeMark); bad >= 0) {
            result.index->loadNow();
            result.ok = true;
            result.badRecords = bad;
            return result;
        }
    }
    result.ok = result.index->build(phones, count);
    result.badRecords = phones.badRecordCount();
    if (result.ok) {
        writeMark(indexPath, storeMark, result.badRecords);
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
    const int starterCpu = sched_getcpu();
    // The destructor waits for the worker, so this object outlives it; a notice still queued
    // when the object goes is dropped with it.
    m_worker = std::async(
        std::launch::async, [this, indexPath, phones = std::move(phones), job, run, starterCpu]() mutable {
            leaveProcessorOf(starterCpu);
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
