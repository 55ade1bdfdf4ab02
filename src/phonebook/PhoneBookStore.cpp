#include "phonebook/PhoneBookStore.h"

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
