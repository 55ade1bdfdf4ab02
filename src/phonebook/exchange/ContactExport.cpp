/*
 * Streams the phone book's non-blank records into an AtomicFileWriter, each one turned into CSV
 * rows or vCards. The output collects in a block that is written whenever it reaches
 * PhoneBookStore::BlockBytes. The file is committed only after every block has been written, the
 * last partial one included; any failure cancels the writer and reports the store's or the
 * writer's error.
 */
#include "phonebook/exchange/ContactExport.h"

#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/exchange/CsvWriter.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/VCardWriter.h"

ContactExport::Result ContactExport::exportTo(
    PhoneBookStore &phones, int recordCount, const QString &path, ContactFormat format)
{
    Result result;
    AtomicFileWriter writer(path);
    bool ok = writer.open();
    QByteArray block;
    if (format == ContactFormat::Csv)
        block = CsvWriter::header();
    const VCardWriter::Version version
        = format == ContactFormat::VCard4 ? VCardWriter::Version::V4 : VCardWriter::Version::V3;
    bool read = true;
    // An empty phone book is not opened at all: phone.dat would be created.
    if (ok && recordCount > 0) {
        // The callback returns ok, so forEachRecord gets false once a write has failed.
        read = phones.forEachRecord(recordCount, [&](int, QByteArrayView bytes) {
            const PhoneRecord record = PhoneRecord::fromBytes(bytes.toByteArray());
            if (VCardWriter::isBlank(record))
                return true;
            ++result.contacts;
            block
                += format == ContactFormat::Csv ? CsvWriter::row(record) : VCardWriter::card(record, version);
            if (block.size() >= PhoneBookStore::BlockBytes) {
                ok = writer.write(block);
                block.resize(0); // keeps the buffer: no new pages for every block
            }
            return ok;
        });
    }
    // Evaluated in order: the remaining block is written, and the file committed, only if opening,
    // reading and all earlier writes succeeded. For an empty phone book that block is only the CSV
    // header, or nothing for vCard.
    ok = ok && read && writer.write(block) && writer.commit();
    if (!ok) {
        const QString reason = !read ? phones.errorString() : writer.errorString();
        writer.cancel();
        result.error = ExchangeMessages::ExportFailed.arg(path, reason);
        result.contacts = 0;
        return result;
    }
    result.ok = true;
    return result;
}
