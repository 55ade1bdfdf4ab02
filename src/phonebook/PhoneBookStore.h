#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Where the contacts are kept: phone.dat in the program folder, or a table on the office's
// database server. Records are numbered from 1 in the store's own order and hold the 1064
// bytes of phone.dat's layout, so the index, the search, the editor and the transfers work the
// same on either. Reads past the end give blank records; writes past the end append.
class PhoneBookStore
{
public:
    // Why the last operation failed, for the windows that offer something other than a
    // plain message (reload the contact, try again later).
    enum class Failure {
        None,
        Storage, // the file or the server refused (errorString() says why)
        ChangedElsewhere, // the record was changed at another desk since it was read
        DeletedElsewhere, // the record was deleted at another desk since it was read
        Unreachable, // the server cannot be reached now; nothing was changed
    };

    using Sink = std::function<bool(QByteArrayView)>;
    // Whole-store writes go out in blocks of about this size.
    static constexpr qsizetype BlockBytes = 1 << 20;

    virtual ~PhoneBookStore() = default;

    // For messages: the file's path, or the server and database (never a password).
    virtual QString location() const = 0;

    // Opens the store for reading and writing (a missing phone.dat is created empty).
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // The records there are; at least 1 (an empty book has one blank record).
    virtual int recordCount() = 0;

    // The bytes of record n: 1064 bytes, fewer for a cut last record, none past the end.
    virtual QByteArray readBytes(int n) = 0;
    PhoneRecord read(int n) { return PhoneRecord::fromBytes(readBytes(n)); }
    // Writes record n. A store shared by several desks refuses to overwrite a record changed
    // or deleted elsewhere since this store last read it (lastFailure() says which).
    virtual bool write(int n, const PhoneRecord &record) = 0;
    // Removes record n, keeping records 1..count except n. Returns the number kept.
    virtual bool removeRecord(int n, int count, int *kept = nullptr) = 0;
    // Replaces every record with these bytes (whole 1064-byte records back to back).
    virtual bool replace(const QByteArray &content) = 0;
    // Replaces every record with what produce() writes through the sink, all or nothing;
    // produce returns false to abandon the replacement. produce may read the records being
    // replaced: they stay as they were until it is done.
    virtual bool replaceWith(const std::function<bool(const Sink &)> &produce) = 0;
    // Calls visit(n, bytes) for every record there is, in order; stops when visit returns false.
    using Visit = std::function<bool(int, QByteArrayView)>;
    using Reader = std::function<bool(const Visit &)>;
    // Adds what produce() writes through the sink after the records there, all or nothing,
    // leaving those records as they are; produce returns false to add nothing. produce reads
    // the records there (once, before it writes) through the reader it is given. On a shared
    // store no other addition of this kind runs beside it, and the reader sees what other
    // desks added before, so a record it finds missing is not added twice.
    virtual bool appendWith(const std::function<bool(const Reader &, const Sink &)> &produce);
    // replaceWith(), refused (Failure::ChangedElsewhere) when the contents changed since
    // contentMark() gave mark; without a mark, as replaceWith().
    virtual bool replaceWithIfUnchanged(
        const std::function<bool(const Sink &)> &produce, const QByteArray &mark)
    {
        (void)mark;
        return replaceWith(produce);
    }
    // replace(), refused (Failure::ChangedElsewhere) when the contents changed since
    // contentMark() gave mark; without a mark, as replace().
    virtual bool replaceIfUnchanged(const QByteArray &content, const QByteArray &mark)
    {
        (void)mark;
        return replace(content);
    }
    // The records holding anything, and the contentMark() they were counted at (when mark is
    // given); -1 (errorString()) when they cannot be read.
    virtual int contactCount(QByteArray *mark);
    // Calls visit(n, bytes) for records 1..count in order; stops when visit returns false.
    virtual bool forEachRecord(int count, const std::function<bool(int, QByteArrayView)> &visit) = 0;
    // Every record's bytes; nothing (and errorString()) when they cannot all be read.
    virtual std::optional<QByteArray> readAll() = 0;

    virtual QString errorString() const = 0;
    virtual Failure lastFailure() const = 0;
    // Goes up with every change this object makes or learns of, so a copy of the contacts
    // kept elsewhere knows when it is out of date.
    virtual quint64 changeCount() const = 0;

    // A store of the same contacts for another thread (the index is rebuilt on a worker).
    virtual std::unique_ptr<PhoneBookStore> openAnother() const = 0;

    // The file the contacts are kept in, when they are kept in one: index.tmp is judged
    // current against it at start. Empty for a server, whose index is rebuilt at every start.
    virtual QString filePath() const { return {}; }
    // What shows a change made by another program without this object knowing (for phone.dat
    // its inode, size and time). A shared store learns of other desks' changes itself and
    // counts them in changeCount(), so it has nothing to add.
    virtual QByteArray outsideStamp() const { return {}; }
    // A value that changes with every change of the contents, made here or at another desk:
    // index.tmp built at the same mark is current. Empty when the store has none (phone.dat
    // is judged by its time instead) or it cannot be read now.
    virtual QByteArray contentMark() { return {}; }
    // False while the server cannot be reached: the copies kept in memory (the index, the
    // listing) stay as they were and every change is refused with Failure::Unreachable.
    virtual bool isAvailable() const { return true; }
    // As open(), without the calling thread waiting for a server: the store connects away from
    // it and answers isConnecting() until the server answered or failed to (isAvailable() is
    // false meanwhile, as during an outage). An operation meanwhile waits for that answer.
    virtual bool openAway() { return open(); }
    virtual bool isConnecting() const { return false; }
    // Called on the thread that opened the store when another desk changed the contacts or the
    // server was lost or found again; changeCount() has gone up for a change.
    virtual void setChangeNotice(std::function<void()> notice) { (void)notice; }
    // Records read with values the program would not have written (longer than the field,
    // missing, with control characters) as the last full pass over the store found them;
    // they are shown cut to the widths and cleaned.
    virtual int badRecordCount() const { return 0; }

    // Following another desk's changes by the row (a shared store). A mark says which table
    // (its identity) the rows were read from and from where the next changes are to be read.
    struct RowMark {
        QByteArray table;
        qint64 from = -1;
        bool isValid() const { return !table.isEmpty() && from >= 0; }
        QByteArray toBytes() const { return table + '/' + QByteArray::number(from); }
        static RowMark fromBytes(const QByteArray &bytes)
        {
            const qsizetype slash = bytes.lastIndexOf('/');
            bool ok = false;
            const qint64 from = slash > 0 ? bytes.mid(slash + 1).toLongLong(&ok) : -1;
            return ok ? RowMark {bytes.left(slash), from} : RowMark {};
        }
    };
    struct RowChanges {
        enum class Kind {
            Rows, // changed and deleted hold every change since the mark asked for
            Whole, // another table, or too many changes: read it all again
            Failed,
        };
        Kind kind = Kind::Whole;
        RowMark mark; // where the next changes are read from
        std::vector<qint64> deleted; // ids
        std::vector<std::pair<qint64, QByteArray>> changed; // id and record bytes, by id
        std::vector<int> versions; // the row version of each changed row
    };
    // The record count the desk goes by (its windows, editor and lookups), told before a read
    // or save by number. A shared store may have heard of other desks' additions before the
    // desk counted them: a record past this count names none of them, and is read blank and
    // saved as a new contact.
    virtual void setDeskCount(int records) { (void)records; }
    // Whether the store's records are rows another desk changes (forEachRow(), changesSince()).
    virtual bool followsRows() const { return false; }
    // Every record with its row id, in order, and the mark the next changes are read from;
    // false when the store has no rows to follow (the caller then uses forEachRecord()).
    virtual bool forEachRow(const std::function<bool(qint64, QByteArrayView)> &visit, RowMark *mark)
    {
        (void)visit;
        (void)mark;
        return false;
    }
    // The rows inserted, updated or deleted since mark; Whole when the table is another one,
    // more than limit rows changed, or the store does not follow rows.
    virtual RowChanges changesSince(const RowMark &mark, int limit)
    {
        (void)mark;
        (void)limit;
        return {};
    }
};
