#include "phonedb/PhoneBookCopy.h"

#include "phonebook/PhoneBookStore.h"
#include "phonedb/DatabaseSetupMessages.h"

namespace M = DatabaseSetupMessages;

namespace PhoneBookCopy {

namespace {

bool isBlankRecord(QByteArrayView bytes)
{
    for (char c : bytes)
        if (c != ' ' && c != '\0')
            return false;
    return true;
}

} // namespace

bool isEmpty(PhoneBookStore &store)
{
    bool empty = true;
    const bool read = store.forEachRecord(store.recordCount(), [&empty](int, QByteArrayView bytes) {
        empty = isBlankRecord(bytes);
        return empty;
    });
    // A store that cannot be read is not taken for an empty one: it might be overwritten.
    return read && empty;
}

Result copy(PhoneBookStore &from, PhoneBookStore &to, bool replaceNonEmpty, const Progress &progress)
{
    Result r;
    if (!replaceNonEmpty && !isEmpty(to)) {
        r.outcome = Result::Outcome::TargetNotEmpty;
        r.message = M::TargetNotEmpty.arg(to.location());
        return r;
    }
    const int total = from.recordCount();
    // An empty phone book is one blank record; it goes over as no record at all.
    const bool sourceEmpty = isEmpty(from);
    bool readFailed = false;
    bool sinkFailed = false;
    int copied = 0;
    const bool written = to.replaceWith([&](const PhoneBookStore::Sink &sink) {
        if (sourceEmpty)
            return true;
        QByteArray padded;
        const bool read = from.forEachRecord(total, [&](int n, QByteArrayView bytes) {
            // A cut last record is completed with blanks, as the file itself reads it.
            if (bytes.size() < PhoneRecord::Size) {
                padded = bytes.toByteArray();
                padded.append(PhoneRecord::Size - padded.size(), ' ');
                bytes = padded;
            }
            if (!sink(bytes.first(PhoneRecord::Size))) {
                sinkFailed = true;
                return false;
            }
            copied = n;
            if (progress)
                progress(n, total);
            return true;
        });
        if (sinkFailed)
            return false;
        if (!read || copied != total) {
            readFailed = true;
            return false;
        }
        return true;
    });
    if (!written) {
        if (readFailed) {
            r.outcome = Result::Outcome::ReadFailed;
            r.message = M::CannotRead.arg(from.location(), from.errorString());
        } else {
            r.outcome = Result::Outcome::WriteFailed;
            r.message = M::CannotWrite.arg(to.location(), to.errorString());
        }
        return r;
    }
    r.records = sourceEmpty ? 0 : total;
    if (progress)
        progress(total, total);
    r.message = M::Copied.arg(r.records).arg(from.location(), to.location());
    return r;
}

} // namespace PhoneBookCopy
