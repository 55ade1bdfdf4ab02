// Keeps the number index following the contacts on a worker thread: read at start, made again
// after a change, or brought to the rows another desk changed.
#include "phonebook/PhoneIndexUpdater.h"

#include "phonebook/PhoneBookStore.h"
#include "phonebook/PhoneIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sched.h>
#include <sys/stat.h>

// A shared store's index.tmp is current when index.mark, written beside it after each rebuild,
// holds the store's contentMark() of now and index.tmp's size and time as the rebuild left them.
QString PhoneIndexUpdater::markPath(const QString &indexPath)
{
    return QFileInfo(indexPath).dir().filePath(QStringLiteral("index.mark"));
}

QByteArray PhoneIndexUpdater::indexStamp(const QString &indexPath)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(indexPath).constData(), &st) != 0)
        return {};
    return QByteArray::number(qint64(st.st_size)) + ' ' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + ' '
        + QByteArray::number(qint64(st.st_mtim.tv_nsec));
}

namespace {

// The bad-record count the mark holds when index.tmp follows storeMark, -1 otherwise.
int followsStore(const QString &indexPath, const QByteArray &storeMark)
{
    if (storeMark.isEmpty())
        return -1;
    QFile file(PhoneIndexUpdater::markPath(indexPath));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 3 || lines[0] != storeMark.toHex()
        || lines[1] != PhoneIndexUpdater::indexStamp(indexPath))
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

void PhoneIndexUpdater::writeMark(const QString &indexPath, const QByteArray &storeMark, int bad,
    const PhoneBookStore::RowMark &rows, const std::vector<qint64> *ids)
{
    if (storeMark.isEmpty() && !rows.isValid())
        return;
    // The ids first: a mark is only taken with the ids of the index.tmp it names.
    const QString rowsPath = QFileInfo(indexPath).dir().filePath(QStringLiteral("index.rows"));
    if (rows.isValid() && ids) {
        QSaveFile file(rowsPath);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(ids->data()), qint64(ids->size() * sizeof(qint64)))
                != qint64(ids->size() * sizeof(qint64))
            || !file.commit())
            return;
    } else {
        QFile::remove(rowsPath);
    }
    QSaveFile file(markPath(indexPath));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(storeMark.toHex() + '\n' + indexStamp(indexPath) + '\n' + QByteArray::number(bad) + '\n'
            + (rows.isValid() && ids ? rows.toBytes().toHex() : QByteArray()) + '\n');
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
    // A shared store's index.tmp of the last run answers at once: the worker connects, checks
    // it and brings it to the rows changed since, or reads the store again.
    m_loadingCurrent = phoneDat.isEmpty()
        ? QFileInfo::exists(m_index.path()) && QFileInfo::exists(markPath(m_index.path()))
        : PhoneIndex::followsPhoneBook(m_index.path(), phoneDat, m_phones.openAnother()->recordCount());
}

void PhoneIndexUpdater::rebuild()
{
    if (m_running) {
        m_again = true;
        m_againWhole = true;
    } else
        start(Job::Rebuild);
}

void PhoneIndexUpdater::follow(bool own)
{
    if (!m_phones.followsRows())
        return rebuild();
    if (m_running) {
        m_again = true;
        m_againOwn = m_againOwn || own;
    } else {
        start(m_ids ? Job::Follow : Job::Rebuild);
        m_own = own;
    }
}

PhoneIndexUpdater::Result PhoneIndexUpdater::work(
    const QString &indexPath, PhoneBookStore &phones, Job job, const Rows &rows)
{
    if (job == Job::Follow)
        return followRows(indexPath, phones, rows);
    Result result;
    result.index = std::make_unique<PhoneIndex>(indexPath);
    const QString phoneDat = phones.filePath();
    if (job == Job::LoadAtStart && !phoneDat.isEmpty()
        && PhoneIndex::followsPhoneBook(indexPath, phoneDat, phones.recordCount())) {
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
            const Rows saved = savedRows(indexPath, result.index->recordCount());
            result.ids = saved.ids;
            result.mark = saved.mark;
            return result;
        }
        if (storeMark.isEmpty() && phones.lastFailure() == PhoneBookStore::Failure::Unreachable) {
            // Out of reach (a host switched off takes the whole connect timeout to say so): the
            // last run's index answers at once, and follows the rows changed meanwhile once the
            // server is back.
            result.index->loadNow();
            result.adoptAnyway = true;
            result.error = phones.errorString();
            if (phones.followsRows()) {
                const Rows saved = savedRows(indexPath, result.index->recordCount());
                result.ids = saved.ids;
                result.mark = saved.mark;
                result.badRecords = saved.badRecords;
            }
            return result;
        }
        if (phones.followsRows() && !storeMark.isEmpty()) {
            // The last run's index.tmp brought to the rows changed since.
            result.index->loadNow();
            Rows saved = savedRows(indexPath, result.index->recordCount());
            if (saved.ids) {
                saved.table = result.index->tableEntries();
                Result caught = followRows(indexPath, phones, saved);
                if (caught.ok && !caught.index) {
                    result.index->patch(caught.patches);
                    caught.index = std::move(result.index);
                }
                if (caught.ok)
                    return caught;
            }
        }
    }
    if (phones.followsRows()) {
        // At start there is nothing to say of it; later, the table was replaced here.
        Result whole
            = readWhole(indexPath, phones, job == Job::LoadAtStart ? Reload::None : Reload::OtherTable);
        // A server out of reach at start: calls are answered from the last run's index.
        if (!whole.ok && job == Job::LoadAtStart) {
            whole.index->loadNow();
            whole.adoptAnyway = true;
        }
        return whole;
    }
    result.ok = result.index->build(phones, phones.recordCount());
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
    m_own = m_againOwn;
    m_againWhole = false;
    m_againOwn = false;
    m_job = job;
    const quint64 run = ++m_run;
    const QString indexPath = m_index.path();
    Rows rows;
    if (job == Job::Follow)
        rows = {m_ids, m_rowMark, m_index.tableEntries(), m_index.patches(), m_badRecords};
    const auto delivered = [this, run] {
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                // finish() may have taken this run's result already.
                if (m_running && run == m_run)
                    takeResult();
            },
            Qt::QueuedConnection);
    };
    if (job == Job::Follow) {
        // On the follower's thread, whose store keeps its connection from one change to the
        // next: a change is then one round of queries, not a new connection.
        if (!m_follower)
            m_follower = std::make_unique<Follower>(m_phones.openAnother());
        auto task = std::make_shared<std::packaged_task<Result(PhoneBookStore &)>>(
            [indexPath, rows = std::move(rows), delivered](PhoneBookStore &phones) {
                Result result = followRows(indexPath, phones, rows);
                delivered();
                return result;
            });
        m_worker = task->get_future();
        m_follower->post([task](PhoneBookStore &phones) { (*task)(phones); });
        return;
    }
    // Made here, used and destroyed on the worker: a server connection belongs to the thread
    // that opens it.
    std::shared_ptr<PhoneBookStore> phones = m_phones.openAnother();
    const int starterCpu = sched_getcpu();
    // The destructor waits for the worker, so this object outlives it; a notice still queued
    // when the object goes is dropped with it.
    m_worker = std::async(std::launch::async,
        [indexPath, phones = std::move(phones), job, rows = std::move(rows), delivered,
            starterCpu]() mutable {
            leaveProcessorOf(starterCpu);
            Result result = work(indexPath, *phones, job, rows);
            phones.reset();
            delivered();
            return result;
        });
}

void PhoneIndexUpdater::takeResult()
{
    Result result = m_worker.get();
    m_running = false;
    if (result.ok && !result.index)
        m_index.patch(result.patches);
    else if (result.ok || result.adoptAnyway)
        m_index.adopt(std::move(*result.index));
    if (result.wholeRead)
        ++m_fullReloads;
    if (result.ok) {
        m_error.clear();
        if (result.badRecords != BadUnknown)
            m_badRecords = result.badRecords;
        m_ids = result.ids;
        m_rowMark = result.mark;
        if (result.reload != Reload::None) {
            m_lastReload = result.reload;
            m_rowsFollowed = result.rowsFollowed;
        }
    } else {
        m_error = result.error;
        // The last run's index taken at a start during an outage: the rows it was made from.
        if (result.adoptAnyway && result.ids) {
            m_ids = result.ids;
            m_rowMark = result.mark;
            m_badRecords = result.badRecords;
        }
    }
    if (m_again) {
        start(m_againWhole || !m_ids ? Job::Rebuild : Job::Follow);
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
