#pragma once

#include "calllog/CallLogRecord.h"

#include <QSaveFile>
#include <QString>

#include <memory>

// The call-log file a memory download writes. Records go to a temporary file in the program
// directory that takes the file's name only when the download ends (finish): a download cut
// short leaves nothing, and an existing file of the same name keeps every record it had (the
// new records follow its old bytes in the replacement).
class DownloadFile
{
public:
    // Starts writing dir/name; false (with errorString) when the temporary file cannot be made.
    bool begin(const QString &dir, const QString &name);
    bool isOpen() const { return m_file != nullptr; }
    void append(const CallLogRecord &record);
    // Puts the file in place; false when it could not be written whole (the old file, if any,
    // is then left as it was).
    bool finish();
    // Drops the temporary file; an existing file of the same name is untouched.
    void discard();

    QString fileName() const { return m_name; }
    QString errorString() const { return m_error; }
    int recordCount() const { return m_records; }

private:
    std::unique_ptr<QSaveFile> m_file;
    QString m_name;
    QString m_error;
    int m_records = 0;
    bool m_writeFailed = false;
};
