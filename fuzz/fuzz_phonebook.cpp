// phone.dat of any content and length, through everything that reads it: the listing model
// (which must show what the record reader reads), the editor's search (which must find each
// contact by its own name and phones), the index rebuild and the number lookup (which must find
// each phone of four or more characters at its record or an earlier one) and a delete (which must
// keep every other record).
//
// Input: byte 0 chooses the record to delete; the rest is phone.dat.

#include "FuzzSupport.h"

#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneListModel.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 64 * PhoneRecord::Size)
        return 0;
    fuzz::clearScratch();
    PhoneBook book(fuzz::scratchDir());
    fuzz::writeFile(book.phoneDatPath(), data + 1, size - 1);
    FUZZ_CHECK(book.open());
    const int count = book.state.RecordCount;
    FUZZ_CHECK(count == PhoneRecord::recordCountForLength(qint64(size - 1)));

    QList<PhoneRecord> records;
    for (int n = 1; n <= count; ++n)
        records.append(book.readRecord(n));

    PhoneListModel list;
    FUZZ_CHECK(list.load(book.phoneDatPath()) == count);
    FUZZ_CHECK(list.rowCount() == (size == 1 ? 0 : count));
    for (int column = 0; column < PhoneListModel::ColumnCount; ++column)
        list.ListView1_ColumnClick(column);
    for (int row = 0; row < list.rowCount(); ++row) {
        const int n = list.recordAt(row);
        FUZZ_CHECK(n >= 1 && n <= count);
        FUZZ_CHECK(list.text(row, PhoneListModel::Reg).toInt() == n);
        for (int f = 0; f < PhoneRecord::FieldCount; ++f)
            FUZZ_CHECK(list.text(row, PhoneListModel::FirstField + f) == records[n - 1].fields[f]);
    }

    FUZZ_CHECK(book.GeraRef());
    for (int n = 1; n <= count; ++n) {
        const PhoneRecord &r = records[n - 1];
        if (!r[PhoneRecord::Nome].isEmpty()) {
            const PhoneSearch::Result found = book.Pesquisar(r[PhoneRecord::Nome], QString());
            FUZZ_CHECK(found.records.contains(n));
        }
        for (int k = 1; k <= 6; ++k) {
            const QString phone = r.phone(k);
            if (phone.isEmpty())
                continue;
            FUZZ_CHECK(book.Pesquisar(QString(), phone).records.contains(n));
            if (phone.size() >= 4) {
                book.state.LookupNumber = phone;
                book.PhoneProcura();
                FUZZ_CHECK(book.state.ScanRecord >= 1 && book.state.ScanRecord <= n);
                FUZZ_CHECK(!book.state.LookupName.isEmpty());
            }
        }
    }

    const int gone = 1 + data[0] % count;
    FUZZ_CHECK(book.deleteRecord(gone));
    FUZZ_CHECK(book.state.RecordCount == qMax(count - 1, 1));
    QList<PhoneRecord> expected = records;
    expected.removeAt(gone - 1);
    for (int n = 1; n <= expected.size(); ++n)
        FUZZ_CHECK(book.readRecord(n) == expected[n - 1]);
    return 0;
}
