// Turns contacts rows into phone.dat's records and back, cleaning the values on the way.
#include "phonedb/ContactRowMapping.h"

#include "common/Cp1252.h"
#include "phonedb/PhoneBookSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstring>

namespace ContactRowMapping {

namespace {

// Control characters have no place in a field; obs keeps its line breaks.
bool dropped(QChar c, int field)
{
    const char16_t u = c.unicode();
    if (field == PhoneRecord::Obs && (u == u'\r' || u == u'\n'))
        return false;
    // Tab counts as a control character too, so it is removed from every field, obs included.
    return u < 0x20 || u == 0x7F;
}

// Removes the characters that are dropped; true when there were any.
bool clean(QString &text, int field)
{
    const qsizetype before = text.size();
    text.removeIf([field](QChar c) { return dropped(c, field); });
    return text.size() != before;
}

// Gives one row of marks: a count of 3 gives "(?,?,?)".
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("(") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
}

} // namespace

std::array<QString, PhoneRecord::FieldCount> valuesOf(QByteArrayView bytes)
{
    std::array<QString, PhoneRecord::FieldCount> values;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        const qsizetype from = PhoneRecord::Offsets[f];
        // A field that starts past the end of short bytes stays empty; one that is cut off keeps
        // the bytes that are there.
        if (from >= bytes.size())
            continue;
        QByteArrayView field
            = bytes.sliced(from, qMin<qsizetype>(PhoneRecord::Widths[f], bytes.size() - from));
        // Only trailing blanks are dropped; leading blanks stay part of the value.
        while (!field.isEmpty() && field.back() == ' ')
            field.chop(1);
        values[f] = Cp1252::decode(field);
        clean(values[f], f);
    }
    return values;
}

QByteArray bytesOf(const std::array<QVariant, PhoneRecord::FieldCount> &values, bool *bad)
{
    // The record starts all blank, so short, cut and NULL fields end padded with blanks at their
    // fixed offsets.
    QByteArray bytes(PhoneRecord::Size, ' ');
    bool wrong = false;
    for (int f = 0; f < PhoneRecord::FieldCount; ++f) {
        // A NULL value marks the record bad and leaves its field blank.
        if (values[f].isNull()) {
            wrong = true;
            continue;
        }
        QString text = values[f].toString();
        wrong |= clean(text, f);
        const QByteArray encoded = Cp1252::encode(text);
        const qsizetype width = PhoneRecord::Widths[f];
        // An encoding longer than the field is cut to its width in bytes, and the record is marked
        // bad.
        wrong |= encoded.size() > width;
        std::memcpy(bytes.data() + PhoneRecord::Offsets[f], encoded.constData(), qMin(encoded.size(), width));
    }
    if (bad)
        *bad = wrong;
    return bytes;
}

QByteArray bytesAt(const QSqlQuery &query, int firstColumn, bool *bad)
{
    std::array<QVariant, PhoneRecord::FieldCount> values;
    // The record's fields are read from FieldCount consecutive columns, starting at firstColumn.
    for (int f = 0; f < PhoneRecord::FieldCount; ++f)
        values[f] = query.value(firstColumn + f);
    return bytesOf(values, bad);
}

bool insertRows(
    QSqlDatabase &db, QByteArrayView records, int count, std::vector<ContactRow> *made, QString *error)
{
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                               .arg(PhoneBookSchema::ContactsTable, PhoneBookSchema::columnList());
    const QString row = placeholders(PhoneRecord::FieldCount);
    // Records go in blocks of InsertBatch values rows: 450 records make statements of 200, 200 and
    // 50.
    for (int first = 0; first < count; first += InsertBatch) {
        const int inBatch = qMin(InsertBatch, count - first);
        QStringList rows;
        for (int i = 0; i < inBatch; ++i)
            rows << row;
        QSqlQuery q(db);
        q.prepare(insert + rows.join(QLatin1Char(','))
            + (made ? QStringLiteral(" RETURNING id, row_version") : QString()));
        for (int i = 0; i < inBatch; ++i) {
            // A record wholly past the bytes binds empty values; one partly past is read as short
            // bytes, its missing fields empty.
            const qsizetype at = qsizetype(first + i) * PhoneRecord::Size;
            const QByteArrayView bytes = at < records.size()
                ? records.sliced(at, qMin<qsizetype>(PhoneRecord::Size, records.size() - at))
                : QByteArrayView();
            for (const QString &value : valuesOf(bytes))
                q.addBindValue(value);
        }
        // A failing batch stops the insert; the batches before it have already been executed on
        // this connection.
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
        // Only a query that asked for RETURNING has rows to read, so made stays untouched when it
        // is null.
        while (made && q.next())
            made->push_back({q.value(0).toLongLong(), q.value(1).toInt()});
    }
    return true;
}

} // namespace ContactRowMapping
