#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <map>
#include <set>
#include <span>
#include <vector>

class PhoneBookStore;

// The number lookup over index.tmp. The answers are those of a scan of index.tmp records
// 1..RecordCount that stops at the first record with a phone-tail field (15 characters as
// stored) occurring in the key "number + 11 spaces". Instead of scanning, the file is loaded
// once into a table from each distinct stored tail to the first record holding it; the table
// is reloaded whenever index.tmp changes on disk. PhoneIndexUpdater keeps index.tmp itself
// following phone.dat.
class PhoneIndex
{
public:
    struct Answer {
        QString name; // contact name, "-" when none (or when the match has no name)
        int record; // matching record, RecordCount + 1 when none
    };

    explicit PhoneIndex(const QString &indexPath);

    QString path() const { return m_path; }

    // Rebuilds index.tmp from records 1..recordCount of phone.dat, as a whole-file replace;
    // the table is read again at the next lookup (or by loadNow()).
    bool build(PhoneBookStore &phones, int recordCount);
    // The answer of one pass over index.tmp as it is on disk, without the table: the first
    // answer while the table is still being loaded.
    static Answer scanFile(const QString &indexPath, const QString &number, int recordCount);
    Answer lookup(const QString &number, int recordCount);
    // The same answer's name only, without a copy: valid until the next lookup or build. A
    // call log of a million lines is opened with a lookup per line.
    // record, when given, receives the matching record (recordCount + 1 when none).
    const QString &nameOf(const QString &number, int recordCount, int *record = nullptr);
    // The matching record only (recordCount + 1 when none), the name left unread: a caller
    // naming many numbers keeps the names of the records it met (nameOfRecord()).
    int recordOf(const QString &number, int recordCount);
    // recordOf() for many numbers at once, given as Windows-1252 bytes (as a call log holds
    // them): records[i] answers numbers[i]. The table is checked for a change once.
    void recordsOf(std::span<const QByteArrayView> numbers, int recordCount, int *records);
    // A record's name in the table in use, "-" when none or past the table; valid until the
    // next lookup or build.
    const QString &nameOfRecord(int record) const
    {
        return record >= 1 && record <= m_records ? m_names[record - 1] : m_noName;
    }
    // Whether a record of the table in use has a name other than "-"; read without the name.
    bool isNamed(int record) const
    {
        return record >= 1 && record <= m_records && m_named[std::size_t(record - 1)];
    }
    // The records the table in use was made from (0 before it is read).
    int recordCount() const { return m_records; }
    // The names of the table in use by record (record r at r - 1), shared: a copy stays as it
    // is when the table is read again.
    const QList<QString> &names() const { return m_names; }

    // Whether an index.tmp record answers this number by the lookup's rule: one of its stored
    // tails occurs in "number + 11 spaces".
    static bool matches(const QByteArray &indexRecord, const QString &number);
    // Reads index.tmp into the lookup table now, if it changed since it was last read.
    void loadNow() { reloadIfChanged(); }
    // The check each lookup makes first: the table is read again after this program rebuilt
    // index.tmp, or when the file changed and the recheck interval has passed.
    void refresh();
    // Changes each time another table is taken into use (read, reread or adopted): answers
    // kept from one generation are never those of another.
    quint64 generation() const { return m_generation; }
    // Takes over the table another instance loaded or built for the same file (on a worker
    // thread): the answers are then those of that table.
    void adopt(PhoneIndex &&prepared);
    // False when index.tmp is missing, older than phone.dat, or holds another number of
    // records: built before the last change of the phone book, it would answer with the
    // records of another time.
    static bool followsPhoneBook(const QString &indexPath, const QString &phoneDatPath, int recordCount);

    // Entries changed since the table was made (another desk's change of a shared store, by
    // the row), put in use without making the table again: record -> its index.tmp entry, the
    // record number included. Records past the table's end are added, one after another.
    // The answers are those of a table made from the entries with the patches in place.
    void patch(const std::vector<std::pair<int, QByteArray>> &entries);
    int patchedCount() const { return int(m_patched.size()); }
    const std::map<int, QByteArray> &patches() const { return m_patched; }
    // The table's own entries, as index.tmp held them when it was read (shared, never changed).
    const QByteArray &tableEntries() const { return m_data; }
    // The entries as index.tmp would hold them with the patches in place.
    QByteArray entries() const;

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
    void buildSuffixTable();
    // The matching record, or recordCount + 1 when none.
    int find(const QString &number, int recordCount);
    int scan(const QString &number, int recordCount) const;
    // find() with the patches: the table's answer stands unless a patched record answers first
    // or it was itself patched (PhoneIndexPatch.cpp).
    int withPatches(const QString &number, int recordCount, int found) const;

    // Stored tails of 4 or more characters (blanks on the right not counted), grouped by
    // their last 4 characters: for a number ending in a non-blank, a tail can only match as
    // its suffix, so finding the group and comparing a few entries replaces a probe for each
    // window of the key. Groups of 4 digits, nearly all of them, are found by their value in
    // a small offset table; the others by a hash of their bytes.
    static constexpr int SuffixKey = 4;
    // 16 bytes: the walk through a group reads four to a cache line, and the table is made
    // and sorted without a string per tail.
    struct Tail {
        qint32 record; // first record holding it
        quint8 size; // characters before the trailing blanks
        char head[11]; // the characters before the last 4
    };
    static_assert(SuffixKey + sizeof(Tail::head) >= 15, "a whole stored tail fits");
    struct Bucket {
        quint32 key = 0; // the last 4 bytes
        quint32 begin = 0;
        quint32 count = 0; // 0: empty slot
    };
    // The answer for a number whose last characters are ASCII and not a blank, or false;
    // record is the lowest record with a matching tail, 0 when none.
    bool lookupSuffix(const QString &number, int &record) const;
    // The same for a number already known to qualify, as m bytes; 0 when no tail matches.
    int lookupSuffix(const char *number, int m) const;
    static std::size_t bucketOf(quint32 key, std::size_t mask)
    {
        return std::size_t((key * 0x9E3779B1u) ^ (key >> 15)) & mask;
    }

    QString m_path;
    Identity m_loaded;
    bool m_hasLoaded = false;
    bool m_reloadPending = false; // index.tmp was rewritten since the table was loaded
    quint64 m_generation = 0;
    std::chrono::milliseconds m_lastCheck {0};
    std::chrono::milliseconds m_recheckInterval {200};
    QByteArray m_data; // index.tmp, padded with spaces to whole records
    int m_records = 0; // records in m_data and patched past its end
    int m_tableRecords = 0; // records in m_data
    std::map<int, QByteArray> m_patched; // record -> entry
    // The patched entries' stored tails -> the records holding them: a lookup asks for the
    // windows of its key instead of comparing every patched entry.
    QHash<QByteArray, std::set<int>> m_patchedTails;
    QHash<QByteArrayView, int> m_first; // stored tail bytes -> first record holding it
    std::vector<Tail> m_tails; // grouped by their last 4 bytes, by record within a group
    // A digit group: where it starts in m_tails (it ends where the next one starts), and when
    // all its tails have the same 4 characters before the last 4, those as a number (else 0),
    // so that most numbers not in the phone book are turned away without reading a tail.
    struct DigitGroup {
        quint32 begin = 0;
        quint32 filter = 0;
    };
    std::vector<DigitGroup> m_digitGroups; // 10001, by the value of the 4 digits
    std::vector<Bucket> m_buckets; // other groups: power-of-two open addressing
    // Tails of exactly 8 characters, the size this program stores, are kept out of the groups
    // and found by all 8 bytes: the group of a switchboard's round ending (0000, 1000, ...)
    // holds thousands of them, and walking it for each number cost most of a large call log's
    // opening. Power-of-two open addressing holding the first record itself (0: an empty
    // slot), so a number found this way costs one read of the table.
    static constexpr int ExactSize = 8;
    struct ExactSlot {
        quint64 key = 0;
        qint32 record = 0;
    };
    std::vector<ExactSlot> m_exact;
    static std::size_t exactSlotOf(quint64 key, std::size_t mask)
    {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    QList<QString> m_names; // by record, "-" for none
    std::vector<bool> m_named; // by record: the name is not "-"
    const QString m_noName = QStringLiteral("-");
    QString m_error;
};
