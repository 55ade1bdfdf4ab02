/*
 * Turns the phone book into semicolon-separated text and back. exportTo streams records from the
 * store's forEachRecord into an AtomicFileWriter, committing only when every write succeeded and
 * cancelling otherwise. importFrom checks the separator, then reads the source line by line inside
 * the store's replaceWithIfUnchanged callback, turning each line into a record's bytes and handing
 * them to the sink in blocks. The same labels() list writes the header and recognises it on
 * import.
 */
#include "phonebook/PhoneText.h"

#include "common/Cp1252.h"
#include "common/FixedField.h"
#include "phonebook/AtomicFileWriter.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneMessages.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QStringList &labels()
{
    static const QStringList l = {QStringLiteral("Nome"), QStringLiteral("Contato"),
        QStringLiteral("Endereço"), QStringLiteral("Bairro"), QStringLiteral("Cidade"), QStringLiteral("UF"),
        QStringLiteral("Cep"), QStringLiteral("Cnpj"), QStringLiteral("IE"), QStringLiteral("Diversos"),
        QStringLiteral("HomePage"), QStringLiteral("Email 1"), QStringLiteral("Email 2"),
        QStringLiteral("Telefone1"), QStringLiteral("Telefone2"), QStringLiteral("Telefone3"),
        QStringLiteral("Telefone4"), QStringLiteral("Telefone5"), QStringLiteral("Telefone6"),
        QStringLiteral("OBSERVAÇÕES")};
    return l;
}

QString exportField(const QString &text)
{
    QString out = trimSpaces(text);
    // CR LF is replaced as a pair first, so a Windows line break becomes one space, not two.
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    out.replace(u';', u',');
    return out;
}

bool isHeader(const QStringList &fields)
{
    if (fields.size() < PhoneRecord::FieldCount)
        return false;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        if (trimSpaces(fields[f]).compare(labels()[f], Qt::CaseInsensitive) != 0)
            return false;
    // Columns past the 20 labels are accepted only when blank, such as the empty one after the
    // header's closing ';'.
    for (qsizetype f = PhoneRecord::FieldCount; f < fields.size(); ++f)
        if (!trimSpaces(fields[f]).isEmpty())
            return false;
    return true;
}

} // namespace

QByteArray PhoneText::header()
{
    return Cp1252::encode(u';' + labels().join(u';') + u';');
}

QByteArray PhoneText::exportLine(const PhoneRecord &record)
{
    QString line;
    for (const QString &field : record.fields)
        line += u';' + exportField(field);
    return Cp1252::encode(trimSpaces(line));
}

bool PhoneText::exportTo(PhoneBookStore &phones, int recordCount, const QString &path, QString *error)
{
    AtomicFileWriter writer(path);
    bool ok = writer.open() && writer.write(header() + "\r\n");
    QByteArray block;
    ok = ok && phones.forEachRecord(recordCount, [&](int, QByteArrayView bytes) {
        block += exportLine(PhoneRecord::fromBytes(bytes.toByteArray())) + "\r\n";
        // Lines are buffered and written once the buffer passes 1 MiB, so memory stays bounded on
        // a large book; returning false stops forEachRecord.
        if (block.size() > (1 << 20)) {
            if (!writer.write(block))
                return false;
            block.clear();
        }
        return true;
    });
    // The remaining lines, possibly none, are written before the commit.
    ok = ok && writer.write(block) && writer.commit();
    if (!ok && error)
        *error = writer.errorString().isEmpty() ? phones.errorString() : writer.errorString();
    if (!ok)
        writer.cancel();
    return ok;
}

PhoneText::ImportResult PhoneText::importFrom(
    const QString &sourcePath, const QString &separator, PhoneBookStore &phones, const QByteArray &mark)
{
    ImportResult result;
    auto fail = [&result](const QString &message) {
        result.ok = false;
        result.error = message;
        return result;
    };
    if (separator.isEmpty())
        return fail(PhoneBookMessages::ImportNoSeparator);
    if (separator.size() != 1)
        return fail(PhoneBookMessages::ImportSeparatorTooLong);
    const QChar sep = separator.front();
    // Lines are cut at CR and LF, so neither could ever separate fields.
    if (sep == u'\r' || sep == u'\n')
        return fail(PhoneBookMessages::ImportSeparatorTooLong);
    // A letter or a digit would split names and numbers apart.
    if (sep.isLetterOrNumber())
        return fail(PhoneBookMessages::ImportSeparatorLetterOrDigit);

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(PhoneBookMessages::ImportCannotOpen.arg(sourcePath, source.errorString()));

    // The program's own export is Windows-1252; a file that says it is UTF-8 (BOM) is read so.
    bool utf8 = false;
    // A UTF-8 byte order mark is consumed here so it does not reach the first field.
    if (source.peek(3) == QByteArray("\xEF\xBB\xBF")) {
        utf8 = true;
        source.read(3);
    }
    // One decoder serves every line, so its state carries from line to line.
    QStringDecoder utf8Decoder(QStringDecoder::Utf8);

    int lineNumber = 0;
    bool firstLine = true;
    bool leadingSeparator = false;
    bool anyName = false;
    QString message;
    const bool written = phones.replaceWithIfUnchanged(
        [&](const PhoneBookStore::Sink &sink) {
            QByteArray block;
            while (!source.atEnd()) {
                QByteArray bytes = source.readLine(MaxLineBytes + 1);
                ++lineNumber;
                // A line over the limit shows either as a chunk longer than MaxLineBytes or as a
                // chunk without '\n' before the end of the file; only the last line may lack '\n'.
                if (bytes.size() > MaxLineBytes || (!bytes.endsWith('\n') && !source.atEnd())) {
                    message = PhoneBookMessages::ImportLineTooLong.arg(lineNumber).arg(MaxLineBytes / 1024);
                    return false;
                }
                if (bytes.endsWith('\n'))
                    bytes.chop(1);
                if (bytes.endsWith('\r'))
                    bytes.chop(1);
                // A NUL byte means the source is not text, and the whole import stops.
                if (bytes.contains('\0')) {
                    message = PhoneBookMessages::ImportNotText.arg(lineNumber);
                    return false;
                }
                // Blank lines are skipped without becoming contacts, but lineNumber still counts
                // them, so messages name the file's own line.
                if (trimSpaces(QString::fromLatin1(bytes)).isEmpty())
                    continue;
                QString line = utf8 ? utf8Decoder.decode(bytes) : Cp1252::decode(bytes);
                if (firstLine) {
                    firstLine = false;
                    // Only the program's own header says that every line starts with a separator;
                    // any other first line is a contact, whose first field may well be empty.
                    const bool startsWithSep = line.startsWith(sep);
                    // The program's export header ";Nome;…;OBSERVAÇÕES;" loses its first ';' and
                    // splits into 21 fields, the last one empty, so it is taken as a header with
                    // leadingSeparator set.
                    if (isHeader((startsWithSep ? line.mid(1) : line).split(sep))) {
                        leadingSeparator = startsWithSep;
                        continue;
                    }
                }
                // With that header, ";Ana;;…" loses its first ';' and "Ana" becomes the name.
                if (leadingSeparator && line.startsWith(sep))
                    line.remove(0, 1);
                const QStringList fields = line.split(sep);
                // More than 20 fields stops the import; fewer leave the later fields empty, and
                // toBytes cuts any field longer than its width.
                if (fields.size() > PhoneRecord::FieldCount) {
                    message = PhoneBookMessages::ImportTooManyFields.arg(lineNumber).arg(fields.size());
                    return false;
                }
                PhoneRecord record;
                for (qsizetype f = 0; f < fields.size(); ++f)
                    record.fields[f] = trimSpaces(fields[f]);
                // Unless at least one line gives a name, the file is refused with
                // ImportNoContacts.
                if (!record[PhoneRecord::Nome].isEmpty())
                    anyName = true;
                block += record.toBytes();
                ++result.contacts;
                // The sink receives blocks of at least BlockBytes; a false return from it ends the
                // callback.
                if (block.size() >= PhoneBookStore::BlockBytes) {
                    if (!sink(block))
                        return false;
                    block.clear();
                }
            }
            // Checked after the loop, so a failed read is not taken for the end of the file.
            if (source.error() != QFileDevice::NoError) {
                message = PhoneBookMessages::ImportCannotRead.arg(sourcePath, source.errorString());
                return false;
            }
            if (!anyName) {
                message = PhoneBookMessages::ImportNoContacts;
                return false;
            }
            // The last, partly filled block goes out here, even when it is empty.
            return sink(block);
        },
        mark);
    if (!written) {
        // After a failure the result reports no contacts written.
        result.contacts = 0;
        return fail(
            message.isEmpty() ? PhoneBookMessages::ImportCannotWrite.arg(phones.errorString()) : message);
    }
    result.ok = true;
    return result;
}
