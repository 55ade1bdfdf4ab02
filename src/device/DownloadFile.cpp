#include "device/DownloadFile.h"

#include <QDir>
#include <QFile>

bool DownloadFile::begin(const QString &dir, const QString &name)
{
    discard();
    m_name = name;
    m_records = 0;
    m_writeFailed = false;
    m_error.clear();
    const QString path = QDir(dir).filePath(name);
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        m_error = file->errorString();
        return false;
    }
    QFile old(path);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            // Replacing a file we cannot read would lose its records.
            m_error = old.errorString();
            file->cancelWriting();
            return false;
        }
        QByteArray bytes = old.readAll();
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            bytes += "\r\n";
        if (file->write(bytes) != bytes.size())
            m_writeFailed = true;
    }
    m_file = std::move(file);
    return true;
}

void DownloadFile::append(const CallLogRecord &record)
{
    if (!m_file)
        return;
    const QByteArray line = record.toLine();
    if (m_file->write(line) != line.size())
        m_writeFailed = true;
    ++m_records;
}

bool DownloadFile::finish()
{
    if (!m_file)
        return false;
    // The last records wait in the file's buffer; commit() would not notice that flushing them
    // failed (a full disk) and would put a cut file in place of the old one, so the flush is
    // checked here and its reason kept before cancelling.
    if (!m_writeFailed && !m_file->flush())
        m_writeFailed = true;
    if (m_writeFailed) {
        m_error = m_file->errorString();
        m_file->cancelWriting();
    }
    const bool ok = m_file->commit();
    if (!ok && m_error.isEmpty())
        m_error = m_file->errorString();
    m_file.reset();
    return ok;
}

void DownloadFile::discard()
{
    if (m_file)
        m_file->cancelWriting();
    m_file.reset();
}
