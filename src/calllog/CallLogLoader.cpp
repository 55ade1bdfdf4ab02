#include "calllog/CallLogLoader.h"

#include "calllog/CallListModel.h"
#include "calllog/CallLogMessages.h"
#include "common/Cp1252.h"
#include "common/Prompter.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>

namespace {

bool sameBytes(QByteArrayView a, const QByteArray &b)
{
    return a.size() == b.size()
        && (a.isEmpty() || std::memcmp(a.data(), b.constData(), std::size_t(a.size())) == 0);
}

// Decoded into the same buffer each time: a lookup per line needs no allocation.
void decodeInto(QString &text, QByteArrayView bytes)
{
    text.resize(bytes.size());
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            text = Cp1252::decode(bytes);
            break;
        }
        out[i] = QLatin1Char(char(b));
    }
}

} // namespace

CallLogLoader::CallLogLoader(CallListModel &model, CallLogState &state, const LiveSettings &settings,
    Prompter &prompter, NameLookup lookup, QString appDir, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_state(state)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_lookup(std::move(lookup))
    , m_appDir(std::move(appDir))
{
    m_batchTimer.setInterval(0);
    connect(&m_batchTimer, &QTimer::timeout, this, &CallLogLoader::readBatch);
}

CallLogLoader::~CallLogLoader() = default;

void CallLogLoader::ReadCallLog()
{
    if (UserLevel::isJunior(m_settings)) {
        m_prompter.warn(UserLevel::NoPermission);
        return;
    }
    if (m_state.Printing) {
        m_prompter.warn(CallLogMessages::WaitForPrinting);
        return;
    }
    m_model.setSortingEnabled(false);
    const QString path
        = m_prompter.openFile(CallLogMessages::OpenTitle, m_appDir, CallLogMessages::OpenFilter).trimmed();
    if (path.isEmpty())
        return;
    open(path);
}

bool CallLogLoader::open(const QString &path)
{
    cancel();
    m_model.setSortingEnabled(false);
    m_state.ChosenFile = path;
    m_state.RowCount = 0;
    m_fieldsSeen = false;
    m_model.clear();

    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        m_state.ChosenFile.clear();
        m_prompter.warn(CallLogMessages::ReadFailed.arg(path, file->errorString()));
        return false;
    }
    m_total = file->size();
    m_file = std::move(file);
    m_reader = std::make_unique<CallLogReader>(m_file.get());
    // A call-log line is about 60 bytes, a dozen of them the number.
    m_model.reserveNumbers(m_total / 5 + 16);
    // The first rows show at once; the rest follow from the timer.
    readRecords(2000, m_batchMillis);
    if (m_file)
        m_batchTimer.start();
    return true;
}

void CallLogLoader::readBatch()
{
    if (m_file)
        readRecords(-1, m_batchMillis);
}

void CallLogLoader::finish()
{
    while (m_file)
        readRecords(-1, 1000);
}

void CallLogLoader::readRecords(int maxRecords, int millis)
{
    QElapsedTimer clock;
    clock.start();
    std::array<CallLogReader::Fields, RecordGroup> group;
    std::array<QByteArray, CallLogReader::FieldCount> previous;
    int count = 0;
    int sinceClock = 0;
    int sinceNamesChecked = 256; // checked before the batch's first group
    bool atEnd = false;
    while (!atEnd) {
        // Records come a group at a time, as views into the reader's data: the group is named
        // before the next read.
        const int room = maxRecords > 0 ? std::min(RecordGroup, maxRecords - count) : RecordGroup;
        int got = m_reader->readWholeRecords(group.data(), room);
        int fieldsRead = CallLogReader::FieldCount;
        if (got == 0) {
            CallLogReader::Fields &f = group[0];
            fieldsRead = m_reader->readFields(f);
            if (fieldsRead == 0) {
                atEnd = true;
                break;
            }
            if (fieldsRead < CallLogReader::FieldCount) {
                // A record cut short by the end of the file: the fields it does not reach keep
                // the previous record's values, and the row is still added.
                m_model.commitStaged();
                const int last = m_model.rowCount() - 1;
                using C = CallListModel;
                const int columnOfField[CallLogReader::FieldCount]
                    = {C::Tip, C::LT, -1, -1, C::Telefone, C::Data, C::Hora, C::Duracao, C::Nome};
                for (int i = fieldsRead; i < CallLogReader::FieldCount; ++i) {
                    if (columnOfField[i] >= 0)
                        previous[i] = Cp1252::encode(m_model.text(last, columnOfField[i]));
                    f[i] = previous[i];
                }
                atEnd = true;
            }
            got = 1;
        }
        // Whether the kept answers still hold is asked now and then, not per line: the phone
        // book changes between batches, or from outside, which a lookup notices only every
        // so often itself.
        if (m_lookup && sinceNamesChecked >= 256) {
            checkNames();
            sinceNamesChecked = 0;
        }
        sinceNamesChecked += got;
        std::array<Named, RecordGroup> names;
        nameGroup(group.data(), got, names.data());
        for (int i = 0; i < got; ++i)
            addRow(group[std::size_t(i)], i == 0 ? fieldsRead : CallLogReader::FieldCount,
                names[std::size_t(i)]);
        count += got;
        if (maxRecords > 0 && count >= maxRecords)
            break;
        if ((sinceClock += got) >= 1024) {
            sinceClock = 0;
            if (clock.elapsed() >= millis)
                break;
        }
    }
    // Each insertion has every view of the list take in the new rows (and a sorted list sort
    // again), so rows read from a large file go in once seven times as many are staged as are
    // shown: the list grows eightfold, a handful of insertions in all instead of one per batch
    // (a million rows: 2 000, 16 000, 128 000, all), and progress still comes every batch.
    if (atEnd || m_model.stagedCount() >= 7 * qint64(m_model.rowCount()))
        m_model.commitStaged();
    emit progress(m_reader->bytesConsumed(), m_total);
    if (atEnd)
        done();
}

void CallLogLoader::addRow(const CallLogReader::Fields &f, int fieldsRead, Named named)
{
    CallListModel::FileRow row;
    row.label = 1001 + m_state.RowCount;
    row.direction = f[0];
    row.line = f[1];
    // Fields 3 and 4 are the same on almost every line; decode them only when they change.
    if (fieldsRead > 2 && (!m_fieldsSeen || !sameBytes(f[2], m_field3Bytes))) {
        m_field3Bytes = f[2].toByteArray();
        m_state.LogField3 = Cp1252::decode(f[2]);
    }
    if (fieldsRead > 3 && (!m_fieldsSeen || !sameBytes(f[3], m_field4Bytes))) {
        m_field4Bytes = f[3].toByteArray();
        m_state.LogField4 = Cp1252::decode(f[3]);
    }
    m_fieldsSeen = true;
    row.number = f[4];
    row.date = f[5];
    row.time = f[6];
    row.duration = f[7];
    if (m_lookup) {
        if (m_namesGeneration) {
            row.contactId = named.id;
            row.uncertain = named.uncertain;
        } else {
            row.contactId = contactFor(f[4], row.uncertain);
        }
    }
    row.fileName = f[8];
    m_model.stageFileRow(row);
    ++m_state.RowCount;
}

void CallLogLoader::checkNames()
{
    const quint64 generation = m_lookup.hasKeys() ? m_lookup.generation() : 0;
    if (generation == m_namesGeneration && m_model.resets() == m_namesResets)
        return;
    m_idOfKey.clear();
    m_namesGeneration = generation;
    m_namesResets = m_model.resets();
    m_bookNames = 0;
    if (generation && m_lookup.hasKeyNames()) {
        const QList<QString> names = m_lookup.keyNames();
        if (m_model.useBookNames(names))
            m_bookNames = names.size();
    }
}

quint32 CallLogLoader::contactFor(QByteArrayView number, bool &uncertain)
{
    // The model keeps each name once, by where the phone book's string is, and holds a copy:
    // an id stays good when the phone book frees its own.
    const QString &name = m_lookup(numberText(number));
    if (name == u"-") {
        uncertain = false;
        return CallListModel::NoContact;
    }
    uncertain = m_lastUncertain && m_lastUncertain();
    return m_model.contactId(name);
}

void CallLogLoader::nameGroup(const CallLogReader::Fields *group, int count, Named *names)
{
    if (!m_lookup || !m_namesGeneration)
        return;
    std::array<QByteArrayView, RecordGroup> numbers;
    for (int i = 0; i < count; ++i)
        numbers[std::size_t(i)] = group[i][4];
    std::array<quint32, RecordGroup> keys;
    std::array<bool, RecordGroup> uncertain;
    m_lookup.keys(std::span(numbers.data(), std::size_t(count)), keys.data(), uncertain.data());
    for (int i = 0; i < count; ++i) {
        const quint32 key = keys[std::size_t(i)];
        Named &named = names[i];
        named.uncertain = key != 0 && uncertain[std::size_t(i)];
        if (key == 0) {
            named.id = CallListModel::NoContact;
        } else if (key <= quint32(m_bookNames)) {
            // The list names the phone book's own names by key: nothing to read or copy.
            named.id = CallListModel::bookNameId(key - 1);
        } else {
            // The list holds a copy of this name under an id of its own; one key stands for one
            // name while the generation holds, so each is copied once.
            const auto known = m_idOfKey.constFind(key);
            if (known != m_idOfKey.cend()) {
                named.id = *known;
            } else {
                const QString &name = m_lookup.nameOfKey(key);
                named.id = name == u"-" ? CallListModel::NoContact : m_model.addContactName(name);
                m_idOfKey.insert(key, named.id);
            }
        }
    }
}

const QString &CallLogLoader::numberText(QByteArrayView bytes)
{
    decodeInto(m_number, bytes);
    return m_number;
}

void CallLogLoader::done()
{
    close();
    // File rows come back in file order under their labels, sorting on; a sort the user chose
    // while the file was still loading is kept (the model has applied it to every batch).
    if (!m_model.sortingEnabled())
        m_model.sort(CallListModel::Label, Qt::AscendingOrder);
    emit finished(m_state.RowCount);
}

void CallLogLoader::close()
{
    m_idOfKey = {};
    m_namesGeneration = 0;
    m_bookNames = 0;
    m_batchTimer.stop();
    m_reader.reset();
    m_file.reset();
}

void CallLogLoader::cancel()
{
    if (m_file) {
        m_model.commitStaged();
        close();
    }
}

void CallLogLoader::clearList()
{
    // The report is refilling the list from the file; it empties ChosenFile when it ends.
    if (m_state.Printing) {
        m_prompter.warn(CallLogMessages::WaitForPrinting);
        return;
    }
    cancel();
    m_state.ChosenFile.clear();
    m_model.clear();
}
