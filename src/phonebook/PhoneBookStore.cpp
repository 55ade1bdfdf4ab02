#include "phonebook/PhoneBookStore.h"

#include <algorithm>

bool PhoneBookStore::appendWith(const std::function<bool(const Reader &, const Sink &)> &produce)
{
    // A store of this program alone (phone.dat under the folder's lock): rewritten whole, the
    // records there first, byte for byte, then the new ones.
    const int count = recordCount();
    // Record 1 reads as nothing only in an empty book.
    const bool hadRecords = !readBytes(1).isEmpty();
    return replaceWith([&](const Sink &sink) {
        const Reader reader = [&](const Visit &visit) {
            if (!hadRecords)
                return true;
            bool written = true;
            bool visiting = true;
            const bool read = forEachRecord(count, [&](int n, QByteArrayView bytes) {
                if (bytes.isEmpty())
                    return true;
                // A cut last record is padded to its width.
                written = sink(bytes)
                    && (bytes.size() == PhoneRecord::Size
                        || sink(QByteArray(PhoneRecord::Size - bytes.size(), ' ')));
                // Every record is kept, whether or not the reader wants to see more.
                visiting = visiting && visit(n, bytes);
                return written;
            });
            return read && written;
        };
        return produce(reader, sink);
    });
}

int PhoneBookStore::contactCount(QByteArray *mark)
{
    if (mark)
        *mark = contentMark();
    int contacts = 0;
    const bool read = forEachRecord(recordCount(), [&](int, QByteArrayView bytes) {
        contacts += std::any_of(bytes.begin(), bytes.end(), [](char c) { return c != ' ' && c != '\0'; });
        return true;
    });
    return read ? contacts : -1;
}
