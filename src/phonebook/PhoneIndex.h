#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>

class PhoneBookFile;

// The number lookup over index.tmp. The answers are those of a scan of index.tmp records
// 1..RecordCount that stops at the first record with a phone-tail field (15 characters as
// stored) occurring in the key "number + 11 spaces". Instead of scanning, the file is loaded
// once into a table from each distinct stored tail to the first record holding it; the table
// is reloaded whenever index.tmp changes on disk, so the index is still used as last built.
class PhoneIndex
{
public:
    struct Answer {
        QString name; // contact name, "-" when none (or when the match has no name)
        int record; // matching record, RecordCount + 1 when none
    };

    explicit PhoneIndex(const QString &indexPath);

    QString path() const { return m_path; }

    // Rebuilds index.tmp from records 1..recordCount of phone.dat, as a whole-file replace.
    bool build(PhoneBookFile &phones, int recordCount);
    Answer lookup(const QString &number, int recordCount);

    // How long the table is trusted before index.tmp is checked again for a change made by
    // someone else (its own rebuilds reload at once).
    void setRecheckInterval(std::chrono::milliseconds interval) { m_recheckInterval = interval; }

    QString errorString() const { return m_error; }

private:
    struct Identity {
        quint64 device = 0, inode = 0;
        qint64 size = -1, mtimeSec = 0, mtimeNsec = 0;
        bool operator==(const Identity &) const = default;
    };
    void reloadIfChanged();
    void load();

    QString m_path;
    Identity m_loaded;
    bool m_hasLoaded = false;
    std::chrono::steady_clock::time_point m_lastCheck;
    std::chrono::milliseconds m_recheckInterval {200};
    QByteArray m_data; // index.tmp, padded with spaces to whole records
    int m_records = 0; // records in m_data
    QHash<QByteArrayView, int> m_first; // stored tail bytes -> first record holding it
    QString m_error;
};
