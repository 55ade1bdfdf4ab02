#pragma once

// What the vCard and CSV targets check on every input: a refused file leaves phone.dat byte
// for byte as it was; an accepted one appends exactly the contacts it counts as added, each
// with a name and phones of digits that fit their fields; and the phone book that results is
// exported (vCard or CSV) and read back into an empty one without a refusal and without losing
// a contact.

#include "FuzzSupport.h"

#include "phonebook/PhoneBook.h"
#include "phonebook/exchange/ContactExport.h"
#include "phonebook/exchange/ContactImport.h"

namespace fuzz {

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void checkRecord(const PhoneRecord &r)
{
    FUZZ_CHECK(!r[PhoneRecord::Nome].isEmpty());
    for (int k = 1; k <= 6; ++k)
        for (QChar c : r.phone(k))
            FUZZ_CHECK(c >= u'0' && c <= u'9');
}

// roundTrips: the formats the result is exported to and read back from.
inline void checkImport(
    const uint8_t *data, size_t size, ContactFormat format, std::initializer_list<ContactFormat> roundTrips)
{
    clearScratch();
    const QString dir = scratchDir();
    PhoneRecord old;
    old[PhoneRecord::Nome] = QStringLiteral("Contato antigo");
    old[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    const QByteArray oldBytes = old.toBytes();
    PhoneBook book(dir);
    writeFile(book.phoneDatPath(), reinterpret_cast<const uint8_t *>(oldBytes.constData()), oldBytes.size());
    FUZZ_CHECK(book.open());

    const QString source = QDir(dir).filePath(format == ContactFormat::Csv ? "in.csv" : "in.vcf");
    writeFile(source, data, size);
    const ImportSummary s = ContactImport::importFile(book, source, format);
    if (!s.ok) {
        FUZZ_CHECK(!s.error.isEmpty());
        FUZZ_CHECK(readAll(book.phoneDatPath()) == oldBytes);
        return;
    }
    FUZZ_CHECK(s.read == s.added + s.duplicates + s.refused.size());
    const QByteArray after = readAll(book.phoneDatPath());
    FUZZ_CHECK(after.size() == qsizetype(1 + s.added) * PhoneRecord::Size);
    FUZZ_CHECK(after.left(PhoneRecord::Size) == oldBytes);
    FUZZ_CHECK(book.state.RecordCount == 1 + s.added);
    for (int n = 2; n <= book.state.RecordCount; ++n)
        checkRecord(book.readRecord(n));

    for (ContactFormat out : roundTrips) {
        const QString exported = QDir(dir).filePath(out == ContactFormat::Csv ? "out.csv" : "out.vcf");
        const ContactExport::Result e
            = ContactExport::exportTo(book.store(), book.state.RecordCount, exported, out);
        FUZZ_CHECK(e.ok);
        FUZZ_CHECK(e.contacts == book.state.RecordCount);
        // An empty phone book beside the first one.
        const QString again = QDir(dir).filePath(QStringLiteral("again"));
        QDir(again).removeRecursively();
        QDir().mkpath(again);
        PhoneBook fresh(again);
        fresh.open();
        const ImportSummary back = ContactImport::importFile(fresh, exported, out);
        if (!back.ok || !back.refused.isEmpty() || back.added != e.contacts) {
            std::fprintf(stderr, "format %d: exported %d, read back: %s\n", int(out), e.contacts,
                back.text().toUtf8().constData());
            std::abort();
        }
    }
}

} // namespace fuzz
