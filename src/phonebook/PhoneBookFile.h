#pragma once

#include "phonebook/PhoneBookStore.h"

#include <QFile>
#include <QString>

#include <functional>
#include <optional>

// phone.dat opened for random access by record number (from 1). Reads past the end give
// blank records; writes past the end extend the file. Operations that change the file as a
// whole (delete, restore, import) replace it atomically: they either leave the old file or
// the complete new one.
class PhoneBookFile : public PhoneBookStore
{
public:
    explicit PhoneBookFile(const QString &path);

    QString path() const { return m_path; }
    QString location() const override { return m_path; }

    // Opens phone.dat for reading and writing, creating it empty when missing.
    bool open() override;
    void close() override;
    bool isOpen() const override { return m_file.isOpen(); }

    qint64 length();
    // length / 1064 rounded, at least 1.
    int recordCount() override;

    // The bytes of record n: 1064 bytes, fewer for a cut last record, none past the end.
    QByteArray readBytes(int n) override;
    // Writes record n; a gap before it (only after a cut last record) is filled with spaces.
    bool write(int n, const PhoneRecord &record) override;

    // Rewrites the file without record n, keeping records 1..count except n (blank-padded to
    // whole records). Returns the number of records kept.
    bool removeRecord(int n, int count, int *kept = nullptr) override;
    // Replaces the whole file with these bytes.
    bool replace(const QByteArray &content) override;
    // Replaces the whole file with what produce() writes through the given sink; produce
    // returns false (with a message) to abandon the replacement.
    bool replaceWith(const std::function<bool(const Sink &)> &produce) override;

    // Calls visit(n, bytes) for records 1..count, reading in large blocks; a record past the
    // end of the file comes as fewer bytes (or none). Stops when visit returns false.
    bool forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit) override;

    // The whole file; nothing (and errorString()) when it cannot be read to its end. A file
    // that did not exist is created and reads as empty.
    std::optional<QByteArray> readAll() override;

    QString errorString() const override { return m_error; }
    Failure lastFailure() const override { return m_error.isEmpty() ? Failure::None : Failure::Storage; }
    // Goes up with every write and replacement through this object, so a copy of the
    // contacts kept elsewhere knows when it is out of date.
    quint64 changeCount() const override { return m_changes; }
    std::unique_ptr<PhoneBookStore> openAnother() const override
    {
        return std::make_unique<PhoneBookFile>(m_path);
    }
    QString filePath() const override { return m_path; }
    QByteArray outsideStamp() const override;

private:
    bool ensureOpen();

    QString m_path;
    QFile m_file;
    QString m_error;
    QString m_readOnlyReason; // why phone.dat is open for reading only
    quint64 m_changes = 0;
};
