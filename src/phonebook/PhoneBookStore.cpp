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
            // Copied in large blocks: a write per record would cost a call each.
            QByteArray block;
            bool written = true;
            bool visiting = true;
            const bool read = forEachRecord(count, [&](int n, QByteArrayView bytes) {
                if (bytes.isEmpty())
                    return true;
                block.append(bytes);
                // A cut last record is padded to its width.
                block.append(QByteArray(PhoneRecord::Size - bytes.size(), ' '));
                // Every record is kept, whether or not the reader wants to see more.
                visiting = visiting && visit(n, bytes);
                if (block.size() >= BlockBytes) {
                    written = sink(block);
                    block.resize(0);
                }
                return written;
            });
            return read && written && (block.isEmpty() || sink(block));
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
