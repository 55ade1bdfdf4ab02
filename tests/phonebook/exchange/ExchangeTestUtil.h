/*
 * Gives each import test a phone book in its own temporary directory. The directory is seeded with
 * phone.dat bytes when any are given, and the book is opened at construction. Imports go through
 * ContactImport::importFile, either from the exchange fixtures or from bytes written to in.csv or
 * in.vcf in the same directory, and the last summary is kept. records() reads phone.dat back as
 * fixed-size records, and phonesOf lists a record's non-empty phones in slot order.
 */
#pragma once

#include "phonebook/PhoneBook.h"
#include "phonebook/exchange/ContactImport.h"
#include "support/TempAppDir.h"

#include <QFile>
#include <QList>

// A phone book in a fresh program directory, filled from a fixture of tests/fixtures/exchange.
struct ImportedBook {
    TempAppDir dir;
    // book is built from dir.path(), so dir must stay declared before book to be constructed
    // first.
    PhoneBook book {dir.path()};
    ImportSummary summary;

    explicit ImportedBook(const QByteArray &phoneDat = {})
    {
        // An empty argument leaves phone.dat absent, so open() starts from no file at all.
        if (!phoneDat.isEmpty())
            dir.write(QStringLiteral("phone.dat"), phoneDat);
        book.open();
    }

    ImportSummary importFixture(const QString &name, ContactFormat format = ContactFormat::Unknown)
    {
        const QString path = QStringLiteral(DUVCID_FIXTURES_DIR "/exchange/") + name;
        // Unknown means the format is taken from the fixture's path.
        if (format == ContactFormat::Unknown)
            format = ContactFormats::fromPath(path);
        summary = ContactImport::importFile(book, path, format);
        return summary;
    }
    ImportSummary importBytes(const QByteArray &bytes, ContactFormat format)
    {
        const QString path = dir.file(format == ContactFormat::Csv ? "in.csv" : "in.vcf");
        dir.write(format == ContactFormat::Csv ? "in.csv" : "in.vcf", bytes);
        summary = ContactImport::importFile(book, path, format);
        return summary;
    }

    QList<PhoneRecord> records()
    {
        QList<PhoneRecord> out;
        const QByteArray bytes = dir.read(QStringLiteral("phone.dat"));
        // The loop stops before a trailing partial record, and a file shorter than one record
        // gives an empty list.
        for (qsizetype at = 0; at + PhoneRecord::Size <= bytes.size(); at += PhoneRecord::Size)
            out.append(PhoneRecord::fromBytes(bytes.mid(at, PhoneRecord::Size)));
        return out;
    }
};

// The phones of a record, the empty ones left out.
inline QStringList phonesOf(const PhoneRecord &r)
{
    QStringList out;
    // Phone slots are numbered 1 to 6.
    for (int k = 1; k <= 6; ++k)
        if (!r.phone(k).isEmpty())
            out.append(r.phone(k));
    return out;
}
