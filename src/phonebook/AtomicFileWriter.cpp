/*
 * Writes a file through QSaveFile, with one process-wide hook that tests use to fail any step.
 * Each of open, write and commit asks step() first. The first failure sets m_failed and keeps the
 * first error text, so later writes return false and commit() throws the temporary file away
 * instead of replacing the target.
 */
#include "phonebook/AtomicFileWriter.h"

namespace {
// One hook is shared by every writer; setFaultHook replaces it for all of them.
AtomicFileWriter::FaultHook &faultHook()
{
    static AtomicFileWriter::FaultHook hook;
    return hook;
}
} // namespace

void AtomicFileWriter::setFaultHook(FaultHook hook)
{
    faultHook() = std::move(hook);
}

AtomicFileWriter::AtomicFileWriter(const QString &path)
    : m_file(path)
{
}

bool AtomicFileWriter::step(Step s)
{
    // An empty hook lets every step pass.
    if (faultHook() && !faultHook()(s)) {
        m_failed = true;
        m_error = QStringLiteral("falha simulada");
        return false;
    }
    return true;
}

bool AtomicFileWriter::open()
{
    if (!step(Step::Open) || !m_file.open(QIODevice::WriteOnly)) {
        // A message already set by step() is kept rather than the file's.
        if (m_error.isEmpty())
            m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    return true;
}

bool AtomicFileWriter::write(QByteArrayView bytes)
{
    if (m_failed)
        return false;
    if (!step(Step::Write) || m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (m_error.isEmpty())
            m_error = m_file.errorString();
        m_failed = true;
        m_file.cancelWriting();
        return false;
    }
    return true;
}

bool AtomicFileWriter::commit()
{
    if (m_failed) {
        m_file.cancelWriting();
        m_file.commit(); // discards the temporary file
        return false;
    }
    // The failed step has already set m_error, so only the temporary file is dropped here.
    if (!step(Step::Commit)) {
        m_file.cancelWriting();
        m_file.commit();
        return false;
    }
    // When the flush or the rename fails, the target is left as it was, and the file's error text
    // is recorded.
    if (!m_file.flush() || !m_file.commit()) {
        m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    return true;
}

void AtomicFileWriter::cancel()
{
    m_failed = true;
    if (m_file.isOpen()) {
        m_file.cancelWriting();
        m_file.commit(); // discards the temporary file
    }
}
