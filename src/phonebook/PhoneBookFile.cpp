#include "phonebook/PhoneBookFile.h"

#include "phonebook/AtomicFileWriter.h"

#include <QFileInfo>

#include <sys/stat.h>

PhoneBookFile::PhoneBookFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
}

bool PhoneBookFile::open()
{
    if (m_file.isOpen()) {
        if (!m_file.isWritable())
            m_error = m_readOnlyReason;
        return m_file.isWritable();
    }
    // ReadWrite creates the file when it does not exist and never truncates it.
    if (!m_file.open(QIODevice::ReadWrite)) {
        m_error = m_file.errorString();
        // A read-only program directory or file: the contacts can still be shown and searched,
        // and every write fails with this reason.
        m_readOnlyReason = m_error;
        if (QFileInfo(m_path).isFile())
            m_file.open(QIODevice::ReadOnly);
        return false;
    }
    m_readOnlyReason.clear();
    return true;
}

void PhoneBookFile::close()
{
    m_file.close();
}

bool PhoneBookFile::ensureOpen()
{
    return m_file.isOpen() || open();
}

qint64 PhoneBookFile::length()
{
    if (m_file.isOpen())
        return m_file.size();
    return QFileInfo(m_path).size();
}

int PhoneBookFile::recordCount()
{
    return PhoneRecord::recordCountForLength(length());
}

QByteArray PhoneBookFile::readBytes(int n)
{
    if (n < 1 || !ensureOpen())
        return {};
    const qint64 pos = qint64(n - 1) * PhoneRecord::Size;
    if (pos >= m_file.size() || !m_file.seek(pos))
        return {};
    return m_file.read(PhoneRecord::Size);
}

bool PhoneBookFile::write(int n, const PhoneRecord &record)
{
    if (n < 1 || !ensureOpen())
        return false;
    if (!m_file.isWritable()) {
        m_error = m_readOnlyReason;
        return false;
    }
    const qint64 pos = qint64(n - 1) * PhoneRecord::Size;
    const qint64 size = m_file.size();
    // Also when the write fails: part of it may be on disk.
    ++m_changes;
    const auto fail = [this, size] {
        m_error = m_file.errorString();
        // A full disk takes part of a new record only; the file gets its old length back, or it
        // would end in a cut record that the count rounds up. Closing drops the unwritten rest.
        m_file.close();
        if (QFileInfo(m_path).size() > size)
            QFile::resize(m_path, size);
        return false;
    };
    if (pos > size) {
        // Seeking past the end would leave NUL bytes; blank them like any unwritten record.
        if (!m_file.seek(size) || m_file.write(QByteArray(pos - size, ' ')) != pos - size)
            return fail();
    }
    const QByteArray bytes = record.toBytes();
    if (!m_file.seek(pos) || m_file.write(bytes) != bytes.size() || !m_file.flush())
        return fail();
    return true;
}

bool PhoneBookFile::forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit)
{
    if (!ensureOpen())
        return false;
    constexpr int BlockRecords = 1024;
    if (!m_file.seek(0)) {
        m_error = m_file.errorString();
        return false;
    }
    // One buffer for every block: a fresh one each time cost a page fault per 4 KiB read.
    QByteArray buffer(qsizetype(BlockRecords) * PhoneRecord::Size, Qt::Uninitialized);
    for (int first = 1; first <= count; first += BlockRecords) {
        const int inBlock = qMin(BlockRecords, count - first + 1);
        const QByteArrayView block(buffer.constData(),
            qMax<qint64>(0, m_file.read(buffer.data(), qint64(inBlock) * PhoneRecord::Size)));
        for (int i = 0; i < inBlock; ++i) {
            const qsizetype at = qsizetype(i) * PhoneRecord::Size;
            const QByteArrayView bytes = at < block.size()
                ? block.sliced(at, qMin<qsizetype>(PhoneRecord::Size, block.size() - at))
                : QByteArrayView();
            if (!visit(first + i, bytes))
                return true;
        }
    }
    return true;
}

bool PhoneBookFile::replaceWith(const std::function<bool(const Sink &)> &produce)
{
    AtomicFileWriter writer(m_path);
    if (!writer.open()) {
        m_error = writer.errorString();
        return false;
    }
    const Sink sink = [&writer](QByteArrayView bytes) { return writer.write(bytes); };
    if (!produce(sink)) {
        m_error = writer.errorString();
        writer.cancel();
        return false;
    }
    if (!writer.commit()) {
        m_error = writer.errorString();
        return false;
    }
    ++m_changes;
    // The old handle still points at the replaced file.
    m_file.close();
    return open();
}

bool PhoneBookFile::removeRecord(int n, int count, int *kept)
{
    int j = 0;
    QString readError;
    const bool ok = replaceWith([&](const Sink &sink) {
        bool written = true;
        QByteArray block;
        const bool read = forEachRecord(count, [&](int r, QByteArrayView bytes) {
            if (r == n)
                return true;
            block.append(bytes);
            block.append(QByteArray(PhoneRecord::Size - bytes.size(), ' '));
            ++j;
            if (block.size() >= BlockBytes) {
                written = sink(block);
                block.clear();
            }
            return written;
        });
        if (!read)
            readError = m_error;
        return read && written && sink(block);
    });
    if (!ok && !readError.isEmpty())
        m_error = readError;
    if (ok && kept)
        *kept = j;
    return ok;
}

bool PhoneBookFile::replace(const QByteArray &content)
{
    return replaceWith([&content](const Sink &sink) { return sink(content); });
}

std::optional<QByteArray> PhoneBookFile::readAll()
{
    // A read-only phone.dat is still open for reading after open() failed for writing.
    ensureOpen();
    if (!m_file.isOpen())
        return std::nullopt;
    if (!m_file.seek(0)) {
        m_error = m_file.errorString();
        return std::nullopt;
    }
    const qint64 size = m_file.size();
    QByteArray content = m_file.readAll();
    if (m_file.error() != QFileDevice::NoError || content.size() != size) {
        m_error = m_file.errorString();
        return std::nullopt;
    }
    return content;
}

QByteArray PhoneBookFile::outsideStamp() const
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return {};
    const qint64 parts[] = {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size),
        qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
    return QByteArray(reinterpret_cast<const char *>(parts), sizeof parts);
}
