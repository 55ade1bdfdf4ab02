#pragma once

#include "phonebook/PhoneRecord.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

class QSqlQuery;

// A row of the contacts table as this desk last read it.
struct ContactRow {
    // The version of a row found deleted by another desk when it was read.
    static constexpr int Gone = -1;
    qint64 id = 0;
    int version = 0;
};

// A contacts row and phone.dat's 1064 bytes, each way. The values are cleaned on the way in
// and out as phone.dat's fields are: cut to the field's width, line breaks only in obs, no
// other control characters, a missing value read as empty.
namespace ContactRowMapping {

// Records per INSERT statement.
constexpr int InsertBatch = 200;

// The values a record's bytes are kept as: each field's text as phone.dat would read it back,
// without the trailing blanks, cleaned. Short bytes give empty fields for what is missing.
std::array<QString, PhoneRecord::FieldCount> valuesOf(QByteArrayView bytes);
// The 1064 bytes of a row's values; *bad is set when one had to be cut, cleaned or was missing
// (NULL: an invalid QVariant).
QByteArray bytesOf(const std::array<QVariant, PhoneRecord::FieldCount> &values, bool *bad);
// The record in the query's current row, its fields from column firstColumn on.
QByteArray bytesAt(const QSqlQuery &query, int firstColumn, bool *bad = nullptr);

// Inserts count records of 1064 bytes (a cut last one padded, missing ones blank), in order,
// InsertBatch a statement; made, when given, gets each new row. False with the server's reason
// in *error.
bool insertRows(
    QSqlDatabase &db, QByteArrayView records, int count, std::vector<ContactRow> *made, QString *error);

} // namespace ContactRowMapping
