#include "calllog/CallLogLoader.h"

#include "calllog/CallListModel.h"
#include "calllog/CallLogMessages.h"
#include "common/Cp1252.h"
#include "common/Prompter.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

#include <QElapsedTimer>

#include <cstring>

namespace {

bool sameBytes(QByteArrayView a, const QByteArray &b)
{
    return a.size() == b.size()
        && (a.isEmpty() || std::memcmp(a.data(), b.constData(), std::size_t(a.size())) == 0);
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
    m_model.reserve(m_total / 56 + 16, m_total / 5 + 16);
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
    std::array<QByteArrayView, CallLogReader::FieldCount> f;
    std::array<QByteArray, CallLogReader::FieldCount> previous;
    int count = 0;
    bool atEnd = false;
    for (;;) {
        const int n = m_reader->readFields(f);
        if (n == 0) {
            atEnd = true;
            break;
        }
        if (n < CallLogReader::FieldCount) {
            // A record cut short by the end of the file: the fields it does not reach keep
            // the previous record's values, and the row is still added.
            m_model.commitStaged();
            const int last = m_model.rowCount() - 1;
            using C = CallListModel;
            const int columnOfField[CallLogReader::FieldCount]
                = {C::Tip, C::LT, -1, -1, C::Telefone, C::Data, C::Hora, C::Duracao, C::Nome};
            for (int i = n; i < CallLogReader::FieldCount; ++i) {
                if (columnOfField[i] >= 0)
                    previous[i] = Cp1252::encode(m_model.text(last, columnOfField[i]));
                f[i] = previous[i];
            }
            atEnd = true;
        }
        CallListModel::FileRow row;
        row.label = 1001 + m_state.RowCount;
        row.direction = f[0];
        row.line = f[1];
        // Fields 3 and 4 are the same on almost every line; decode them only when they change.
        if (n > 2 && (!m_fieldsSeen || !sameBytes(f[2], m_field3Bytes))) {
            m_field3Bytes = f[2].toByteArray();
            m_state.LogField3 = Cp1252::decode(f[2]);
        }
        if (n > 3 && (!m_fieldsSeen || !sameBytes(f[3], m_field4Bytes))) {
            m_field4Bytes = f[3].toByteArray();
            m_state.LogField4 = Cp1252::decode(f[3]);
        }
        m_fieldsSeen = true;
        row.number = f[4];
        row.date = f[5];
        row.time = f[6];
        row.duration = f[7];
        if (m_lookup) {
            // The phone book's own string: the model keeps each name once, by where it is.
            const QString &name = m_lookup(numberText(f[4]));
            if (name != u"-") {
                row.contact = &name;
                row.uncertain = m_lastUncertain && m_lastUncertain();
            }
        }
        row.fileName = f[8];
        m_model.stageFileRow(row);
        ++m_state.RowCount;
        ++count;
        if (atEnd)
            break;
        if (maxRecords > 0 && count >= maxRecords)
            break;
        if ((count & 1023) == 0 && clock.elapsed() >= millis)
            break;
    }
    // Each insertion has the list view lay out all its rows again, so rows read from a large
    // file go in once as many are staged as are shown: the list grows by doubling, with a few
    // dozen layouts in all instead of one per batch, and progress still comes every batch.
    if (atEnd || m_model.stagedCount() >= m_model.rowCount())
        m_model.commitStaged();
    emit progress(m_reader->bytesConsumed(), m_total);
    if (atEnd)
        done();
}

const QString &CallLogLoader::numberText(QByteArrayView bytes)
{
    // Decoded into the same buffer each time: a lookup per line needs no allocation.
    m_number.resize(bytes.size());
    QChar *out = m_number.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            m_number = Cp1252::decode(bytes);
            break;
        }
        out[i] = QLatin1Char(char(b));
    }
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
