/*
 * Turns an address-book CSV into RawContact values, handed one at a time to a sink. read() loads a
 * non-seekable device into a QBuffer. detectEncoding() then scans every byte to choose UTF-8 or
 * Windows-1252, and read() seeks back past any byte-order mark. LineReader yields byte lines, each
 * decoded on its own. The first non-blank line picks the separator and the columns. Later lines go
 * through Tokenizer, which joins them into rows across quoted line breaks, and contactFrom() maps
 * each row's cells by column role.
 */
#include "phonebook/exchange/CsvReader.h"

#include "phonebook/exchange/CsvWriter.h"

#include "common/Cp1252.h"
#include "phonebook/exchange/CsvColumns.h"
#include "phonebook/exchange/ExchangeMessages.h"
#include "phonebook/exchange/LineReader.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>

namespace Msg = ExchangeMessages;

namespace {

using Role = CsvColumns::Role;
using F = PhoneRecord::Field;

// Splits rows into fields across lines, keeping the quote state from one line to the next.
class Tokenizer
{
public:
    explicit Tokenizer(QChar separator)
        : m_sep(separator)
    {
    }

    // Feeds one line; true when it completes a row (fields()), false when a quoted field goes
    // on to the next line.
    bool feed(QStringView line)
    {
        // A row still inside quotes carries on from the previous line, whose line end LineReader
        // has stripped. A single '\n' stands in for it, so a CR LF inside a quoted field comes
        // back as LF.
        if (m_quoted)
            m_field.append(u'\n');
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (m_quoted) {
                if (c == u'"') {
                    // Inside quotes, a doubled quote is one literal quote and a single quote
                    // closes the field: "a""b" gives a"b.
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        m_field.append(u'"');
                        ++i;
                    } else {
                        m_quoted = false;
                    }
                } else {
                    m_field.append(c);
                }
            } else if (c == m_sep) {
                m_fields.append(m_field);
                m_field.clear();
                m_fieldStarted = false;
            } else if (c == u'"' && !m_fieldStarted) {
                // A quote opens a quoted field only before any non-blank character. In ` "a"` the
                // leading blank stays in the field but quoting still starts. In `x"y` the quote is
                // plain text, because a non-blank character has already set m_fieldStarted.
                m_quoted = true;
                m_fieldStarted = true;
            } else {
                // A quote inside an unquoted field is taken as it is.
                m_field.append(c);
                if (c != u' ')
                    m_fieldStarted = true;
            }
        }
        // The row is incomplete; the finished fields and the open field are kept for the next
        // feed().
        if (m_quoted)
            return false;
        // The last field is always added. So a line "a," gives "a" and an empty field, and an
        // empty line gives one empty field.
        m_fields.append(m_field);
        m_field.clear();
        m_fieldStarted = false;
        return true;
    }

    bool inQuotes() const { return m_quoted; }
    // Forgets the row read so far but keeps the quote state, so that a row too long to keep
    // is still read to its end.
    void dropContent()
    {
        m_fields.clear();
        m_field.clear();
    }
    QStringList takeFields()
    {
        QStringList out = std::move(m_fields);
        m_fields.clear();
        return out;
    }

private:
    QChar m_sep;
    QStringList m_fields;
    QString m_field;
    bool m_quoted = false;
    bool m_fieldStarted = false;
};

// A quote left open at the end of the header line gives no fields, so that separator recognises
// nothing.
QStringList splitHeader(QStringView line, QChar sep)
{
    Tokenizer t(sep);
    t.feed(line);
    return t.inQuotes() ? QStringList() : t.takeFields();
}

// Google Contacts puts several values in one cell: "a ::: b".
QStringList cellValues(const QString &cell)
{
    // With the marker, "a ::: b" gives "a " and " b"; callers trim each part and skip the empty
    // ones.
    if (!cell.contains(QLatin1String(":::")))
        return {cell};
    return cell.split(QStringLiteral(":::"));
}

QString joinNames(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.trimmed().isEmpty())
            kept.append(p.trimmed());
    return kept.join(u' ');
}

RawContact contactFrom(const QStringList &cells, const QList<CsvColumns::Column> &columns)
{
    RawContact raw;
    QString given, middle, family;
    QStringList setOrder; // address sets in column order
    struct Address {
        QString street, street2, bairro, city, state, zip;
    };
    QHash<QString, Address> addresses;
    QStringList notes;
    // Cells are matched to columns by position, and only up to the shorter list, so cells past the
    // header's width are dropped.
    for (qsizetype i = 0; i < qMin(cells.size(), columns.size()); ++i) {
        // Our own export's formula guard comes off.
        const QString cell = CsvWriter::unguarded(cells[i].trimmed());
        const CsvColumns::Column &col = columns[i];
        if (cell.isEmpty() || col.role == Role::Ignored)
            continue;
        // Every kept column, address or not, finds or makes the entry for its addressSet and
        // records where that set first appears. Sets whose address fields stay empty are passed
        // over below.
        Address &a = addresses[col.addressSet];
        if (!setOrder.contains(col.addressSet))
            setOrder.append(col.addressSet);
        // A single-valued field keeps the first non-empty cell. With two company columns holding
        // "A" and "B", organization is "A".
        const auto first = [&cell](QString &field) {
            if (field.isEmpty())
                field = cell;
        };
        switch (col.role) {
        case Role::Display:
            first(raw.display);
            break;
        case Role::Given:
            first(given);
            break;
        case Role::Middle:
            first(middle);
            break;
        case Role::Family:
            first(family);
            break;
        case Role::Company:
            first(raw.organization);
            break;
        case Role::Contato:
            first(raw.fields[F::Contato]);
            break;
        case Role::Street:
            first(a.street);
            break;
        case Role::Street2:
            first(a.street2);
            break;
        case Role::Bairro:
            first(a.bairro);
            break;
        case Role::City:
            first(a.city);
            break;
        case Role::State:
            first(a.state);
            break;
        case Role::Zip:
            first(a.zip);
            break;
        case Role::Cnpj:
            first(raw.fields[F::Cnpj]);
            break;
        case Role::Ie:
            first(raw.fields[F::Iest]);
            break;
        case Role::Divers:
            first(raw.fields[F::Divers]);
            break;
        case Role::Homepage:
            first(raw.fields[F::Homepage]);
            break;
        case Role::Email:
            for (const QString &v : cellValues(cell))
                if (!v.trimmed().isEmpty())
                    raw.emails.append(v.trimmed());
            break;
        case Role::Phone:
            for (const QString &v : cellValues(cell))
                if (!v.trimmed().isEmpty())
                    raw.phones.append(v.trimmed());
            break;
        case Role::Notes:
            notes.append(cell);
            break;
        case Role::Ignored:
            break;
        }
    }
    raw.person = joinNames({given, middle, family});
    raw.fields[F::Obs] = notes.join(u'\n');
    // The first address (in column order) that has a street or a city.
    for (const QString &set : setOrder) {
        const Address &a = addresses[set];
        // Any one of street, city, bairro or zip makes the set count. A set with only a second
        // street line or a state is passed over.
        if (a.street.isEmpty() && a.city.isEmpty() && a.bairro.isEmpty() && a.zip.isEmpty())
            continue;
        raw.fields[F::Endereco] = a.street;
        // The second street line fills bairro when the set has no bairro of its own.
        raw.fields[F::Bairro] = a.bairro.isEmpty() ? a.street2 : a.bairro;
        raw.fields[F::Cidade] = a.city;
        raw.fields[F::Uf] = a.state;
        raw.fields[F::Cepe] = a.zip;
        break;
    }
    return raw;
}

// UTF-8 checked block by block: a sequence may go on in the next block.
class Utf8Check
{
public:
    // Lead bytes C2–DF, E0–EF and F0–F4 expect one, two or three continuation bytes (10xxxxxx).
    // C0, C1, F5–FF and a continuation byte with no lead byte make the text invalid.
    void feed(QByteArrayView bytes)
    {
        for (char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            if (m_pending > 0) {
                if ((b & 0xC0) != 0x80)
                    m_valid = false;
                --m_pending;
            } else if (b >= 0x80) {
                if (b >= 0xC2 && b <= 0xDF)
                    m_pending = 1;
                else if (b >= 0xE0 && b <= 0xEF)
                    m_pending = 2;
                else if (b >= 0xF0 && b <= 0xF4)
                    m_pending = 3;
                else
                    m_valid = false;
            }
        }
    }
    // A sequence cut by the end of the file is not valid either.
    bool valid() const { return m_valid && m_pending == 0; }

private:
    int m_pending = 0;
    bool m_valid = true;
};

bool blankRow(const QStringList &cells)
{
    for (const QString &c : cells)
        if (!c.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

// Reads the device to its end in 1 MiB blocks, leaving its position at the end. Any NUL byte
// refuses the file. Valid UTF-8, plain ASCII included, is taken as UTF-8. Invalid UTF-8 is taken
// as Windows-1252, unless the file has a UTF-8 byte-order mark or one of the five bytes
// Windows-1252 leaves undefined; then it is refused.
bool CsvReader::detectEncoding(QIODevice *device)
{
    const QByteArray head = device->peek(4);
    m_bom = head.startsWith("\xEF\xBB\xBF");
    Utf8Check utf8;
    bool nul = false;
    bool undefined1252 = false;
    QByteArray block;
    while (true) {
        block = device->read(1 << 20);
        if (block.isEmpty())
            break;
        for (char ch : block) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == 0)
                nul = true;
            else if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
                undefined1252 = true;
        }
        utf8.feed(block);
    }
    // A failed read also ends the loop with an empty block. So for a file device the error is
    // checked first, before the bytes seen are judged.
    if (const auto *file = qobject_cast<QFileDevice *>(device);
        file && file->error() != QFileDevice::NoError) {
        m_error = Msg::ReadFailed.arg(device->errorString());
        return false;
    }
    const bool validUtf8 = utf8.valid();
    if (nul) {
        m_error = Msg::NotCsvEncoding.arg(Msg::EncodingNul);
        return false;
    }
    // Other control characters are taken: exporters leave a stray one in a note now and then.
    if (!validUtf8 && (m_bom || undefined1252)) {
        m_error = Msg::NotCsvEncoding.arg(Msg::EncodingInvalid);
        return false;
    }
    m_encoding = validUtf8 ? Encoding::Utf8 : Encoding::Windows1252;
    return true;
}

// Clears any earlier error first. Returns true also when the sink stops early or when single rows
// were refused. Returns false only for a refused file, sometimes after rows have already reached
// the sink.
bool CsvReader::read(QIODevice *device, const ContactSink &sink)
{
    m_error.clear();
    // The encoding is told from the whole file, so a file that cannot seek is read into memory.
    QBuffer buffer;
    QIODevice *in = device;
    if (device->isSequential()) {
        buffer.setData(device->readAll());
        buffer.open(QIODevice::ReadOnly);
        in = &buffer;
    }
    const qint64 start = in->pos();
    if (!detectEncoding(in))
        return false;
    in->seek(start + (m_bom ? 3 : 0));

    // One stateful decoder serves all lines. This works because each line is whole and the bytes
    // are already known to be valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const auto decode = [&](QByteArrayView bytes) {
        return m_encoding == Encoding::Utf8 ? QString(utf8.decode(bytes)) : Cp1252::decode(bytes);
    };

    LineReader lines(in, MaxLineBytes);
    QByteArrayView line;
    bool tooLong = false;
    QList<CsvColumns::Column> columns;
    bool sawText = false;
    // Header: the first line that is not blank.
    while (lines.next(&line, &tooLong)) {
        if (tooLong) {
            m_error = Msg::CsvLineTooLong.arg(lines.lineNumber()).arg(MaxLineBytes / 1024);
            return false;
        }
        const QString text = decode(line);
        if (text.trimmed().isEmpty())
            continue;
        sawText = true;
        int best = 0;
        // Only a strictly larger count replaces the choice, so ties keep the earlier separator:
        // comma, then semicolon, then tab. With 1 recognised column for comma and 4 for semicolon,
        // semicolon is used.
        for (QChar sep : {u',', u';', u'\t'}) {
            const QList<CsvColumns::Column> cols = CsvColumns::recognizeAll(splitHeader(text, sep));
            const int n = CsvColumns::recognizedCount(cols);
            if (n > best) {
                best = n;
                columns = cols;
                m_separator = sep;
            }
        }
        if (best == 0) {
            m_error = Msg::NoCsvHeader;
            return false;
        }
        break;
    }
    // Columns stay empty only when the input ended before any non-blank line, either through a
    // read error or because the file is empty or blank.
    if (columns.isEmpty()) {
        if (lines.failed()) {
            m_error = Msg::ReadFailed.arg(in->errorString());
            return false;
        }
        m_error = sawText ? Msg::NoCsvHeader : Msg::NoContacts;
        return false;
    }

    Tokenizer tokens(m_separator);
    int rowLine = 0;
    qsizetype rowBytes = 0;
    bool skipping = false; // a row too long: read to its end, then refuse it
    while (lines.next(&line, &tooLong)) {
        if (tooLong) {
            m_error = Msg::CsvLineTooLong.arg(lines.lineNumber()).arg(MaxLineBytes / 1024);
            return false;
        }
        // Outside quotes this line starts a new row. Its line number is what contacts and refusals
        // report, and the row's byte count restarts.
        if (!tokens.inQuotes()) {
            rowLine = lines.lineNumber();
            rowBytes = 0;
        }
        rowBytes += line.size();
        // The cap holds for a row spread over lines too. Three 400 KB lines inside one quoted
        // field reach 1200 KB, over the 1024 KB limit, on the third line.
        if (rowBytes > MaxLineBytes)
            skipping = true;
        const bool complete = tokens.feed(decode(line));
        if (!complete) {
            // Content is thrown away while the too-long row is still open. The quote state is
            // kept, so the row's real end is still found.
            if (skipping)
                tokens.dropContent();
            continue;
        }
        QStringList cells = tokens.takeFields();
        // Only this row is refused: the sink gets a RawContact with just its start line and the
        // reason, and reading goes on.
        if (skipping) {
            skipping = false;
            RawContact raw;
            raw.line = rowLine;
            raw.refusal = Msg::RecordTooLong.arg(MaxLineBytes / 1024);
            if (!sink(std::move(raw)))
                return true;
            continue;
        }
        if (blankRow(cells))
            continue;
        RawContact raw = contactFrom(cells, columns);
        raw.line = rowLine;
        if (!sink(std::move(raw)))
            return true;
    }
    // The input ended inside quotes, so the unfinished row is refused at its start line. The
    // sink's answer no longer matters because nothing follows.
    if (tokens.inQuotes()) {
        RawContact raw;
        raw.line = rowLine;
        raw.refusal = Msg::UnclosedQuote;
        sink(std::move(raw));
    }
    // A read error after the last line still refuses the file.
    if (lines.failed()) {
        m_error = Msg::ReadFailed.arg(in->errorString());
        return false;
    }
    return true;
}
