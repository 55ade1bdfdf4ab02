// The import text with any separator. A refused file leaves phone.dat byte for byte as it was;
// an accepted one gives a phone book whose export reads back as the same contacts (the export
// writes a ';' inside a field as ',' and a line break as a blank).
//
// Input: byte 0 chooses the separator (a few values give an empty, a two-character or a
// line-end separator); the rest is the text file.

#include "FuzzSupport.h"

#include "common/Cp1252.h"
#include "common/FixedField.h"
#include "phonebook/PhoneBook.h"

#include <algorithm>

namespace {

QString separatorFor(uint8_t b)
{
    switch (b) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral(";;");
    case 2:
        return QStringLiteral("\n");
    default:
        return Cp1252::decode(QByteArrayView(reinterpret_cast<const char *>(&b), 1));
    }
}

QString exported(const QString &field)
{
    QString out = field;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    out.replace(u';', u',');
    return trimSpaces(out);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    fuzz::clearScratch();
    PhoneBook book(fuzz::scratchDir());
    PhoneRecord old;
    old[PhoneRecord::Nome] = QStringLiteral("Contato antigo");
    old[PhoneRecord::LFone1] = QStringLiteral("1133334444");
    const QByteArray oldBytes = old.toBytes();
    fuzz::writeFile(
        book.phoneDatPath(), reinterpret_cast<const uint8_t *>(oldBytes.constData()), oldBytes.size());
    FUZZ_CHECK(book.open());

    const QString source = QDir(fuzz::scratchDir()).filePath(QStringLiteral("contatos.txt"));
    fuzz::writeFile(source, data + 1, size - 1);
    const PhoneText::ImportResult result = book.importText(source, separatorFor(data[0]));
    if (!result.ok) {
        FUZZ_CHECK(!result.error.isEmpty());
        FUZZ_CHECK(readFile(book.phoneDatPath()) == oldBytes);
        return 0;
    }
    FUZZ_CHECK(result.contacts >= 1);
    FUZZ_CHECK(book.state.RecordCount == result.contacts);
    FUZZ_CHECK(readFile(book.phoneDatPath()).size() == qsizetype(result.contacts) * PhoneRecord::Size);

    QList<PhoneRecord> imported;
    for (int n = 1; n <= result.contacts; ++n)
        imported.append(book.readRecord(n));
    FUZZ_CHECK(book.exportText());
    const QByteArray beforeAgain = readFile(book.phoneDatPath());
    const PhoneText::ImportResult again = book.importText(
        QDir(fuzz::scratchDir()).filePath(QStringLiteral("export.txt")), QStringLiteral(";"));
    // A name of line breaks only is written as a blank one; an export without any name left is
    // refused like any file without contacts, and the phone book stays.
    const bool anyName = std::any_of(imported.cbegin(), imported.cend(),
        [](const PhoneRecord &r) { return !exported(r[PhoneRecord::Nome]).isEmpty(); });
    if (!anyName) {
        FUZZ_CHECK(!again.ok);
        FUZZ_CHECK(readFile(book.phoneDatPath()) == beforeAgain);
        return 0;
    }
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.contacts == result.contacts);
    for (int n = 1; n <= result.contacts; ++n) {
        const PhoneRecord back = book.readRecord(n);
        for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
            if (back.fields[f] != exported(imported[n - 1].fields[f])) {
                std::fprintf(stderr, "record %d field %d: \"%s\" came back as \"%s\"\n", n, f,
                    imported[n - 1].fields[f].toUtf8().toPercentEncoding(" ").constData(),
                    back.fields[f].toUtf8().toPercentEncoding(" ").constData());
                std::abort();
            }
        }
    }
    return 0;
}
