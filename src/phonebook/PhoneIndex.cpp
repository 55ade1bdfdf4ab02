#include "phonebook/PhoneIndex.h"

#include "common/Cp1252.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/IndexRecord.h"
#include "phonebook/PhoneBookFile.h"

#include <QFile>
#include <QVarLengthArray>

#include <sys/stat.h>

namespace {
const QByteArray BlankTail(IndexRecord::TailWidth, ' ');
constexpr int KeyPadding = 11;
} // namespace

PhoneIndex::PhoneIndex(const QString &indexPath)
    : m_path(indexPath)
{
}

bool PhoneIndex::build(PhoneBookFile &phones, int recordCount)
{
    AtomicFileWriter writer(m_path);
    if (!writer.open()) {
        m_error = writer.errorString();
        return false;
    }
    QByteArray block;
    block.reserve(1024 * IndexRecord::Size);
    bool ok = phones.forEachRecord(recordCount, [&](int n, QByteArrayView bytes) {
        block.append(IndexRecord::fromPhoneRecord(PhoneRecord::fromBytes(bytes.toByteArray()), n).toBytes());
        if (block.size() >= 1024 * IndexRecord::Size) {
            if (!writer.write(block))
                return false;
            block.clear();
        }
        return true;
    });
    ok = ok && writer.write(block) && writer.commit();
    if (!ok) {
        m_error = writer.errorString().isEmpty() ? phones.errorString() : writer.errorString();
        writer.cancel();
        return false;
    }
    reloadIfChanged();
    return true;
}

void PhoneIndex::reloadIfChanged()
{
    Identity now;
    struct stat st {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0) {
        now.device = st.st_dev;
        now.inode = st.st_ino;
        now.size = st.st_size;
        now.mtimeSec = st.st_mtim.tv_sec;
        now.mtimeNsec = st.st_mtim.tv_nsec;
    }
    if (m_hasLoaded && now == m_loaded)
        return;
    m_loaded = now;
    m_hasLoaded = true;
    load();
}

void PhoneIndex::load()
{
    m_first.clear();
    m_data.clear();
    m_records = 0;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        m_data = file.readAll();
    // A cut last record reads as if padded with spaces.
    const qsizetype rest = m_data.size() % IndexRecord::Size;
    if (rest)
        m_data.append(QByteArray(IndexRecord::Size - rest, ' '));
    m_records = int(m_data.size() / IndexRecord::Size);
    m_first.reserve(m_records * 2);
    // Backwards, so that the value left for each tail is its first record.
    for (int r = m_records - 1; r >= 0; --r) {
        const char *rec = m_data.constData() + qsizetype(r) * IndexRecord::Size;
        for (int k = 0; k < IndexRecord::TailCount; ++k)
            m_first.insert(QByteArrayView(rec + k * IndexRecord::TailWidth, IndexRecord::TailWidth), r + 1);
    }
}

PhoneIndex::Answer PhoneIndex::lookup(const QString &number, int recordCount)
{
    // index.tmp is only rewritten by this program, which reloads at once; another change is
    // picked up at the next check, so a long run of lookups does not stat the file each time.
    const auto now = std::chrono::steady_clock::now();
    if (!m_hasLoaded || now - m_lastCheck >= m_recheckInterval) {
        m_lastCheck = now;
        reloadIfChanged();
    }
    const Answer none {QStringLiteral("-"), recordCount + 1};
    const qsizetype keySize = number.size() + KeyPadding;
    if (keySize < IndexRecord::TailWidth)
        return none;

    // The key "number + 11 spaces" as Windows-1252 bytes. Stored tails are such bytes, so a
    // window of the key can only match when each of its characters has a byte of its own;
    // the positions of the others are kept and their windows skipped.
    QVarLengthArray<char, 64> key(keySize, ' ');
    QVarLengthArray<qsizetype, 4> bad;
    for (qsizetype i = 0; i < number.size(); ++i) {
        const char16_t c = number[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            key[i] = char(c);
            continue;
        }
        const QStringView one(number.constData() + i, 1);
        const QByteArray byte = Cp1252::encode(one);
        if (Cp1252::decode(byte) == one)
            key[i] = byte[0];
        else
            bad.append(i);
    }

    int best = recordCount + 1;
    qsizetype nextBad = 0;
    for (qsizetype p = 0; p + IndexRecord::TailWidth <= keySize; ++p) {
        while (nextBad < bad.size() && bad[nextBad] < p)
            ++nextBad;
        if (nextBad < bad.size() && bad[nextBad] < p + IndexRecord::TailWidth)
            continue;
        const QByteArrayView window(key.constData() + p, IndexRecord::TailWidth);
        const auto it = m_first.constFind(window);
        if (it != m_first.cend())
            best = qMin(best, it.value());
        // Records past the end of index.tmp read as blank: all their tails are spaces.
        if (window == QByteArrayView(BlankTail))
            best = qMin(best, m_records + 1);
    }
    if (best > recordCount)
        return none;
    QString name;
    if (best <= m_records)
        name
            = IndexRecord::storedName(m_data.mid(qsizetype(best - 1) * IndexRecord::Size, IndexRecord::Size));
    return {name.isEmpty() ? QStringLiteral("-") : name, best};
}
