#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running copy per program directory. A lock left by a killed copy is taken over at once;
// a live holder is never treated as stale.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &appDir);

    // True when this copy holds the lock; false when another copy runs.
    bool acquire();
    void release();

private:
    std::unique_ptr<QLockFile> m_lock;
};
