#include "app/SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString &appDir)
    : m_lock(std::make_unique<QLockFile>(QDir(appDir).filePath(QStringLiteral(".duvcid.lock"))))
{
    // Never time out a live holder; QLockFile still removes a lock whose process is gone.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (m_lock->tryLock(0))
        return true;
    // tryLock() already removed a lock whose holder no longer runs; a second try covers the
    // race where it was removed between the checks.
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    return m_lock->tryLock(0);
}

void SingleInstance::release()
{
    m_lock->unlock();
}
