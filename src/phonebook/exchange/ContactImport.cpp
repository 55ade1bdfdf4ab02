/*
 * Appends the contacts of a vCard or CSV stream to phone.dat through PhoneBookStore::appendWith.
 * Inside its callback the existing records are read first to collect duplicate keys. Then the
 * chosen reader hands each parsed contact to a sink that converts it, skips refused and duplicate
 * ones, and packs the rest as fixed-width records into a block. That block goes to the store's
 * sink whenever it fills. After a successful append the book is recounted and GeraRef is run.
 */
#include "phonebook/exchange/ContactImport.h"

#include "common/Cp1252.h"
#include "common/FixedField.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/exchange/ContactConverter.h"
#include "phonebook/exchange/CsvReader.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/VCardReader.h"

#include <QFile>
#include <QSet>

namespace Msg = ExchangeMessages;

namespace {

using F = PhoneRecord::Field;

// Builds the key from the stored Nome and first phone fields with the same duplicateKey used for
// converted contacts, so a new contact matches the record it would become. fromRawData wraps the
// bytes without a copy, and record does not outlive this call.
QString keyOfStored(QByteArrayView bytes)
{
    const QByteArray record = QByteArray::fromRawData(bytes.constData(), bytes.size());
    return ContactConverter::duplicateKey(
        FixedField {PhoneRecord::Offsets[F::Nome], PhoneRecord::Widths[F::Nome]}.read(record),
        FixedField {PhoneRecord::Offsets[F::LFone1], PhoneRecord::Widths[F::LFone1]}.read(record));
}

// The record's 1064 bytes appended to block, as PhoneRecord::toBytes() writes them but without
// a buffer per field: a large import spends much of its time here. The converter has already
// made every character one that Windows-1252 holds.
void appendRecord(QByteArray &block, const PhoneRecord &record)
{
    const qsizetype start = block.size();
    // The whole record is padded with blanks first, so a field shorter than its width ends in
    // blanks without further writing.
    block.resize(start + PhoneRecord::Size, ' ');
    char *out = block.data() + start;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        const QString &text = record.fields[f];
        const qsizetype n = qMin<qsizetype>(text.size(), PhoneRecord::Widths[f]);
        char *to = out + PhoneRecord::Offsets[f];
        const QChar *chars = text.constData();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = chars[i].unicode();
            // Code units below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252, so
            // they are cast directly; only the rest, such as a curly quote, go through
            // Cp1252::encode.
            to[i] = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? char(c)
                                                           : Cp1252::encode(QStringView(chars + i, 1))[0];
        }
    }
}

} // namespace

ImportSummary ContactImport::importFile(PhoneBook &book, const QString &path, ContactFormat format)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        ImportSummary summary;
        summary.error = Msg::CannotOpen.arg(path, source.errorString());
        return summary;
    }
    return importFrom(book, &source, format);
}

ImportSummary ContactImport::importFrom(PhoneBook &book, QIODevice *source, ContactFormat format)
{
    ImportSummary summary;
    PhoneBookStore &file = book.store();

    QString readerError;
    bool nothingToAdd = false;
    // Only additions: the records there stay as they are, and on the server so does what
    // other desks add meanwhile.
    const bool replaced = file.appendWith([&](const PhoneBookStore::Reader &existing,
                                              const PhoneBookStore::Sink &sink) {
        QSet<QString> keys;
        QByteArray block;
        // The block is flushed as soon as it reaches BlockBytes and grows one record at a time, so
        // it never needs more than this capacity.
        block.reserve(PhoneBookStore::BlockBytes + PhoneRecord::Size);
        bool written = true;
        const auto flushIfFull = [&] {
            if (block.size() >= PhoneBookStore::BlockBytes) {
                written = sink(block);
                block.resize(0); // keeps the buffer: no new pages for every block
            }
            return written;
        };
        // Empty records give no key, and the callback returns true for every record.
        const bool read = existing([&](int, QByteArrayView bytes) {
            if (!bytes.isEmpty())
                keys.insert(keyOfStored(bytes));
            return true;
        });
        if (!read) {
            readerError = Msg::CannotWrite.arg(file.errorString());
            return false;
        }
        const ContactSink add = [&](RawContact &&raw) {
            ++summary.read;
            // Notes are kept even for a contact that is then refused.
            const ContactConverter::Result c = ContactConverter::convert(raw);
            for (const QString &note : c.notes)
                summary.notes.append({raw.where(), note});
            // A refused or duplicate contact returns true, the same as an added one; only
            // flushIfFull returns false, once a write has failed.
            if (!c.refusal.isEmpty()) {
                summary.refused.append({raw.where(), c.refusal});
                return true;
            }
            // The key comes from the converted, width-cut fields, matching what keyOfStored reads
            // back later. Inserting it also skips a later repeat of the same contact within this
            // file.
            const QString key = ContactConverter::duplicateKey(c.record[F::Nome], c.record[F::LFone1]);
            if (keys.contains(key)) {
                ++summary.duplicates;
                return true;
            }
            keys.insert(key);
            // converted counts contacts that had any "?" and characters counts the total.
            // firstConverted lists at most ListedConverted contacts, each character lost across
            // all its fields named once.
            summary.converted += c.codePageChanged;
            summary.characters += c.replacedCharacters;
            if (c.replacedCharacters > 0 && summary.firstConverted.size() < ImportSummary::ListedConverted) {
                QStringList lost;
                for (const StorableText::Unstorable &u : c.unstorable)
                    for (const QString &ch : u.characters)
                        if (!lost.contains(ch))
                            lost.append(ch);
                summary.firstConverted.append(
                    {raw.where(), Msg::ConvertedEntry.arg(c.record[F::Nome], lost.join(u' '))});
            }
            summary.cut += c.cut;
            ++summary.added;
            appendRecord(block, c.record);
            return flushIfFull();
        };
        bool parsed = false;
        if (format == ContactFormat::Csv) {
            CsvReader reader;
            parsed = reader.read(source, add);
            readerError = reader.errorString();
        } else {
            VCardReader reader;
            parsed = reader.read(source, add);
            readerError = reader.errorString();
        }
        // A failed write is checked first, and its message replaces whatever the reader reported.
        // An empty file comes next. A file of only refused or duplicate contacts is then flagged
        // as nothingToAdd, so it is not reported as an error.
        if (!written) {
            readerError = Msg::CannotWrite.arg(file.errorString());
            return false;
        }
        if (!parsed)
            return false;
        if (summary.read == 0) {
            readerError = Msg::NoContacts;
            return false;
        }
        if (summary.added == 0) {
            nothingToAdd = true;
            return false;
        }
        // Writes the last, partly filled block.
        return sink(block);
    });
    // Checked before replaced because the callback returned false here without any error; the
    // counts of refused and duplicate contacts stay for the message.
    if (nothingToAdd) {
        summary.ok = true;
        return summary;
    }
    if (!replaced) {
        // Counts from a failed attempt are dropped; the reader's error is preferred, else the
        // store's.
        summary = ImportSummary();
        summary.error = readerError.isEmpty() ? Msg::CannotWrite.arg(file.errorString()) : readerError;
        return summary;
    }
    summary.ok = true;
    book.recount();
    book.GeraRef();
    return summary;
}
