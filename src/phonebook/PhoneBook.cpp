// The phone book of the program directory and the operations that keep its store and index in step.
#include "phonebook/PhoneBook.h"

#include "common/Cp1252.h"
#include "common/FixedField.h"
#include "common/ProgramDir.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneMessages.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>

PhoneBook::PhoneBook(const QString &appDir)
    : PhoneBook(appDir, std::make_unique<PhoneBookFile>(programFile(appDir, QStringLiteral("phone.dat"))))
{
}

PhoneBook::PhoneBook(const QString &appDir, std::unique_ptr<PhoneBookStore> store)
    : m_appDir(appDir)
    , m_store(std::move(store))
    , m_index(programFile(appDir, QStringLiteral("index.tmp")))
    , m_indexUpdater(m_index, *m_store)
{
    m_store->setChangeNotice([this] { storeChanged(); });
    // The last run's index, taken while the server is out of reach, brings its own count.
    QObject::connect(&m_indexUpdater, &PhoneIndexUpdater::updated, [this] {
        if (!m_store->isAvailable())
            recount();
        if (m_followNotice && !m_indexUpdater.isBusy()) {
            // Another desk's change followed by the row: the record count is the index's.
            m_followNotice = false;
            if (const int rows = m_indexUpdater.rowCount(); rows >= 0 && m_store->isAvailable())
                state.RecordCount = std::max(rows, 1);
            else
                recount();
            if (state.CurrentRecord > state.RecordCount)
                state.CurrentRecord = state.RecordCount;
            if (m_storeNotice)
                m_storeNotice();
        }
    });
}

QString PhoneBook::phoneDatPath() const
{
    const QString file = m_store->filePath();
    return file.isEmpty() ? programFile(m_appDir, QStringLiteral("phone.dat")) : file;
}

void PhoneBook::storeChanged()
{
    if (m_startAnswer && !m_store->isConnecting()) {
        // The server's first answer at start: the index, read meanwhile by the worker, follows
        // what changed since without a notice of its own; the windows are told of the server.
        m_startAnswer = false;
        if (m_store->isAvailable()) {
            m_changesSeen = m_store->changeCount();
            m_areaCodes.invalidate();
            m_indexUpdater.follow();
        }
    }
    if (m_store->followsRows() && m_store->isAvailable()) {
        if (m_store->changeCount() != m_changesSeen) {
            // Followed by the row away from this thread: the count and the windows' notice
            // come with the index, and a call meanwhile is answered from the index in use.
            m_changesSeen = m_store->changeCount();
            m_areaCodes.invalidate();
            m_followNotice = true;
            m_indexUpdater.follow();
            return;
        }
        // A second notice of what the index is following already: a count taken from the
        // store now would cut off the index's last records (another desk deleted rows) or
        // count rows the index does not hold yet.
        if (m_followNotice)
            return;
    }
    recount();
    if (state.CurrentRecord > state.RecordCount)
        state.CurrentRecord = state.RecordCount;
    // Another desk's change: the index follows it in the background. ScanRecord is left to
    // the editor, which may be showing the answer of its own lookup.
    if (m_store->changeCount() != m_changesSeen) {
        m_changesSeen = m_store->changeCount();
        m_areaCodes.invalidate();
        m_indexUpdater.follow();
    }
    if (m_storeNotice)
        m_storeNotice();
}

void PhoneBook::startIndex()
{
    m_indexUpdater.loadAtStart();
}

void PhoneBook::indexChanged(bool whole)
{
    m_changesSeen = m_store->changeCount();
    m_areaCodes.invalidate();
    state.ScanRecord = state.RecordCount + 1;
    if (whole)
        m_indexUpdater.rebuild();
    else
        m_indexUpdater.follow(true);
}

bool PhoneBook::open()
{
    const bool ok = m_store->open();
    if (!ok)
        m_error = m_store->errorString();
    recount();
    state.CurrentRecord = 1;
    return ok;
}

bool PhoneBook::openAtStart()
{
    const bool ok = m_store->openAway();
    m_startAnswer = m_store->isConnecting();
    if (!ok)
        m_error = m_store->errorString();
    recount();
    state.CurrentRecord = 1;
    return ok;
}

void PhoneBook::recount()
{
    const int count = m_store->recordCount();
    // A server out of reach has no say in the count: the one the index in use was made for
    // stands (at a start during an outage, or before the server first answered, that of the
    // last run's index.tmp, loaded or not yet), so calls from every contact it holds stay
    // named until the server answers again.
    if (!m_store->isAvailable()) {
        const int indexed = std::max(m_index.recordCount(),
            int(std::min<qint64>(QFileInfo(m_index.path()).size() / IndexRecord::Size, INT_MAX)));
        state.RecordCount = std::max({count, state.RecordCount, indexed});
        return;
    }
    state.RecordCount = count;
}

bool PhoneBook::saveRecord(int n, const PhoneRecord &record)
{
    m_store->setDeskCount(state.RecordCount);
    const bool ok = m_store->write(n, record);
    if (!ok)
        m_error = m_store->errorString();
    recount();
    m_changesSeen = m_store->changeCount();
    // Also after a failure of phone.dat: a full disk may have left part of the record. A save
    // refused by the server (or timed out on a row held there) changed nothing, and the index
    // in use stays.
    if (ok
        || (m_store->lastFailure() == PhoneBookStore::Failure::Storage && !m_store->filePath().isEmpty())) {
        m_areaCodes.invalidate();
        m_indexUpdater.follow(true);
    }
    return ok;
}

bool PhoneBook::deleteRecord(int n)
{
    int kept = 0;
    const int count = state.RecordCount;
    if (!m_store->removeRecord(n, count, &kept)) {
        m_error = m_store->errorString();
        return false;
    }
    state.RecordCount = qMax(kept, 1);
    if (state.CurrentRecord > state.RecordCount)
        state.CurrentRecord = state.RecordCount;
    indexChanged(false);
    return true;
}

QString PhoneBook::restoreRefusal(const QByteArray &content)
{
    if (content.isEmpty())
        return PhoneBookMessages::RestoreEmptyFile;
    if (content.size() % PhoneRecord::Size != 0)
        return PhoneBookMessages::RestoreCutFile.arg(content.size());
    return {};
}

int PhoneBook::contactCount(QByteArray *mark)
{
    const int contacts = m_store->contactCount(mark);
    if (contacts < 0)
        m_error = m_store->errorString();
    return contacts;
}

bool PhoneBook::restore(const QByteArray &content, const QByteArray &mark)
{
    if (const QString refusal = restoreRefusal(content); !refusal.isEmpty()) {
        m_error = refusal;
        return false;
    }
    if (!m_store->replaceIfUnchanged(content, mark)) {
        m_error = m_store->errorString();
        return false;
    }
    recount();
    state.CurrentRecord = 1;
    indexChanged();
    return true;
}

PhoneText::ImportResult PhoneBook::importText(
    const QString &path, const QString &separator, const QByteArray &mark)
{
    PhoneText::ImportResult result = PhoneText::importFrom(path, separator, *m_store, mark);
    if (result.ok) {
        recount();
        state.CurrentRecord = 1;
        indexChanged();
    }
    return result;
}

bool PhoneBook::exportText()
{
    // The export loops with CurrentRecord and keeps the shown record in ScanRecord.
    state.ScanRecord = state.CurrentRecord;
    return PhoneText::exportTo(
        *m_store, state.RecordCount, programFile(m_appDir, QStringLiteral("export.txt")), &m_error);
}

bool PhoneBook::GeraRef()
{
    m_indexUpdater.finish();
    if (m_store->followsRows()) {
        // Made with the rows' ids, which the next change and the next start follow.
        m_indexUpdater.rebuild();
        const bool ok = m_indexUpdater.finish();
        if (!ok)
            m_error = m_indexUpdater.errorString();
        state.ScanRecord = state.RecordCount + 1;
        return ok;
    }
    const QByteArray mark = m_store->contentMark();
    const bool ok = m_index.build(*m_store, state.RecordCount);
    if (ok)
        PhoneIndexUpdater::writeMark(m_index.path(), mark, m_store->badRecordCount());
    else
        m_error = m_index.errorString();
    state.ScanRecord = state.RecordCount + 1;
    return ok;
}

void PhoneBook::PhoneProcura()
{
    PhoneIndex::Answer answer = ensureIndexFollows()
        ? m_index.lookup(state.LookupNumber, state.RecordCount)
        : PhoneIndex::scanFile(m_index.path(), state.LookupNumber, state.RecordCount);
    const int count = state.RecordCount;
    const auto entryOf = [this](int n) { return IndexRecord::fromPhoneRecord(readRecord(n), n).toBytes(); };
    // An index.tmp that could not be rewritten, or changed by someone else, may name a record
    // that no longer holds the number; phone.dat has the last word. A server out of reach has
    // none, and the index's answer stands.
    if (answer.record <= count && m_store->isAvailable()
        && !PhoneIndex::matches(entryOf(answer.record), state.LookupNumber)) {
        answer.record = scanPhoneDat(state.LookupNumber);
        const QString name
            = answer.record <= count ? IndexRecord::storedName(entryOf(answer.record)) : QString();
        answer.name = name.isEmpty() ? QStringLiteral("-") : name;
    }
    state.LookupName = std::move(answer.name);
    state.ScanRecord = answer.record;
}

int PhoneBook::scanPhoneDat(const QString &number)
{
    int found = state.RecordCount + 1;
    m_store->forEachRecord(state.RecordCount, [&](int n, QByteArrayView bytes) {
        const PhoneRecord record = PhoneRecord::fromBytes(bytes.toByteArray());
        if (!PhoneIndex::matches(IndexRecord::fromPhoneRecord(record, n).toBytes(), number))
            return true;
        found = n;
        return false;
    });
    return found;
}

const QString &PhoneBook::lookupName(const QString &number)
{
    // The state PhoneProcura answers in is left alone: only those who read that answer change
    // it, and a call log's lookup per line copies nothing.
    if (!ensureIndexFollows()) {
        // Right after start, before the table is loaded: the call is not kept waiting.
        m_fileAnswer = PhoneIndex::scanFile(m_index.path(), number, state.RecordCount);
        if (comparesAreaCode())
            return refinedName(number, m_fileAnswer.record, m_fileAnswer.name);
        return m_fileAnswer.name;
    }
    if (comparesAreaCode()) {
        int record = 0;
        const QString &name = m_index.nameOf(number, state.RecordCount, &record);
        return refinedName(number, record, name);
    }
    return m_index.nameOf(number, state.RecordCount);
}

const QString &PhoneBook::refinedName(const QString &number, int record, const QString &name)
{
    m_lastUncertain = false;
    const int found = record <= state.RecordCount ? record : 0;
    const AreaCodeMatch::Answer refined = m_areaCodes.refine(*m_store, state.RecordCount, number, found);
    if (refined.record != found)
        return m_areaCodes.nameOf(refined.record);
    m_lastUncertain = refined.uncertain;
    return name;
}

NameLookup PhoneBook::nameLookup()
{
    return NameLookup([this](const QString &number) -> const QString & { return lookupName(number); })
        .withGeneration([this] { return answerGeneration(); })
        .withKeys([this](std::span<const QByteArrayView> numbers, quint32 *keys,
                      bool *uncertain) { lookupKeys(numbers, keys, uncertain); },
            [this](quint32 key) -> const QString & { return nameOfKey(key); })
        .withKeyNames([this] { return m_index.names(); });
}

void PhoneBook::lookupKeys(std::span<const QByteArrayView> numbers, quint32 *keys, bool *uncertain)
{
    if (comparesAreaCode()) {
        // The area-code match reads phone.dat's phones per number: one at a time.
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            keys[i] = lookupKey(Cp1252::decode(numbers[i]));
            uncertain[i] = keys[i] != 0 && lastLookupUncertain();
        }
        return;
    }
    ensureIndexFollows();
    const int count = state.RecordCount;
    std::array<int, 64> records;
    for (std::size_t from = 0; from < numbers.size(); from += records.size()) {
        const std::size_t n = std::min(records.size(), numbers.size() - from);
        m_index.recordsOf(numbers.subspan(from, n), count, records.data());
        for (std::size_t i = 0; i < n; ++i) {
            const int record = records[i];
            keys[from + i] = record <= count && m_index.isNamed(record) ? quint32(record) : 0;
            uncertain[from + i] = false;
        }
    }
    m_lastUncertain = false;
}

quint32 PhoneBook::lookupKey(const QString &number)
{
    // Before the table is loaded this reads it here rather than pass over the file: the
    // answer is the same, and the key needs the table.
    ensureIndexFollows();
    const int count = state.RecordCount;
    const int record = m_index.recordOf(number, count);
    const int found = record <= count ? record : 0;
    m_lastUncertain = false;
    quint32 key = quint32(found);
    if (comparesAreaCode()) {
        const AreaCodeMatch::Answer refined = m_areaCodes.refine(*m_store, count, number, found);
        if (refined.record != found)
            key = quint32(refined.record) | AreaCodeKey;
        else
            m_lastUncertain = refined.uncertain;
    }
    if (key != 0 && nameOfKey(key) == u"-") {
        m_lastUncertain = false;
        return 0;
    }
    return key;
}

const QString &PhoneBook::nameOfKey(quint32 key) const
{
    const int record = int(key & ~AreaCodeKey);
    return key & AreaCodeKey ? m_areaCodes.nameOf(record) : m_index.nameOfRecord(record);
}

quint64 PhoneBook::answerGeneration()
{
    // Asked by a caller about to name many numbers: the table loading at start is waited for,
    // as a pass over index.tmp for each number would cost each time about what the whole
    // load costs once. Not a worker that waits for a server yet to answer: the last run's
    // index.tmp is loaded here meanwhile, and the table the worker puts in use later moves
    // the generation.
    const bool serverAwaited = m_indexUpdater.isLoadingCurrentIndex() && !m_store->isAvailable();
    if (m_indexUpdater.isBusy() && !serverAwaited)
        m_indexUpdater.finish();
    m_index.refresh();
    AnswerSource now {m_index.generation(), 0, state.RecordCount, comparesAreaCode()};
    if (now.compareAreaCode) {
        m_areaCodes.refresh(*m_store, state.RecordCount);
        now.areaCodes = m_areaCodes.generation();
    }
    if (now != m_answerSource) {
        m_answerSource = now;
        ++m_answerGeneration;
    }
    return m_answerGeneration;
}

ContactMatch PhoneBook::findContact(const QString &number)
{
    PhoneIndex::Answer answer = ensureIndexFollows()
        ? m_index.lookup(number, state.RecordCount)
        : PhoneIndex::scanFile(m_index.path(), number, state.RecordCount);
    ContactMatch match {answer.record <= state.RecordCount ? answer.record : 0, std::move(answer.name)};
    if (comparesAreaCode())
        return refineByAreaCode(number, std::move(match));
    return match;
}

ContactMatch PhoneBook::refineByAreaCode(const QString &number, ContactMatch answer)
{
    const AreaCodeMatch::Answer refined
        = m_areaCodes.refine(*m_store, state.RecordCount, number, answer.record);
    if (refined.record != answer.record)
        return {refined.record, m_areaCodes.nameOf(refined.record), false};
    answer.uncertain = refined.uncertain;
    return answer;
}

ContactLookup PhoneBook::contactLookup()
{
    return ContactLookup::fromFind([this](const QString &number) { return findContact(number); });
}

PhoneSearch::Result PhoneBook::Pesquisar(
    const QString &nomeSearch, const QString &foneSearch, PhoneSearch::EmptyBox empty)
{
    const int count = state.RecordCount;
    PhoneSearch::Result result = m_search.Pesquisar(*m_store, count, nomeSearch, foneSearch, empty);
    state.ScanRecord = count + 1;
    return result;
}
