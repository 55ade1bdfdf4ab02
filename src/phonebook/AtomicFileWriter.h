#pragma once

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <functional>

// Writes a file as a whole: the bytes go to a temporary file in the same directory, which
// replaces the target only at commit(). A crash or a failed step leaves the old file.
// Every whole-file replacement of the phone book (delete, restore, import, index, backup)
// goes through this class, so tests can fail or kill the writer at each step.
class AtomicFileWriter
{
public:
    enum class Step { Open, Write, Commit };
    // Called before each step; returning false makes the step fail. Tests only.
    using FaultHook = std::function<bool(Step)>;
    static void setFaultHook(FaultHook hook);

    explicit AtomicFileWriter(const QString &path);

    bool open();
    bool write(QByteArrayView bytes);
    // Flushes and renames over the target; false leaves the target as it was.
    bool commit();
    // Drops everything written; the target is untouched.
    void cancel();

    QString errorString() const { return m_error; }

private:
    bool step(Step s);

    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
};
