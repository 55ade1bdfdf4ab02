#pragma once

#include "phonebook/PhoneRecord.h"

#include <QSqlDatabase>
#include <QString>

#include <array>

// The phone book's tables on the office's database server. The program creates them on first
// use and upgrades them one version at a time, each upgrade in a transaction of its own that
// also records the new version in duvcid_schema_version; an advisory lock keeps two desks
// starting at once from both doing it.
//
// contacts: id bigserial (the record order), row_version (raised by a trigger on every update,
// also of a hand edit), and one varchar column per phone.dat field, as wide as the field.
// Another trigger notifies the channel NotifyChannel and advances ChangeCounter after every
// statement that changes it.
namespace PhoneBookSchema {

constexpr int CurrentVersion = 1;
// Additions within a version that an earlier program's desks do not notice (they count only
// the version): 1, changes by the row (change_xact, DeletedTable, EpochCounter).
constexpr int CurrentStep = 1;
inline const QString ContactsTable = QStringLiteral("contacts");
inline const QString NotifyChannel = QStringLiteral("duvcid_contacts");
// A sequence the same trigger advances: its last value changes with every change.
inline const QString ChangeCounter = QStringLiteral("duvcid_contacts_changes");

// The transaction (pg_current_xact_id) that last inserted or updated a row is in its
// change_xact column; the ids of rows deleted (but for a table emptied at once) are kept with
// theirs in DeletedTable for a week, and the newest transaction pruned from it in
// HorizonTable. EpochCounter moves when the table is emptied at once (a restore): a desk then
// reads it all again rather than by the row.
inline const QString DeletedTable = QStringLiteral("duvcid_contacts_deleted");
inline const QString HorizonTable = QStringLiteral("duvcid_contacts_horizon");
inline const QString EpochCounter = QStringLiteral("duvcid_contacts_epoch");

// The column of each field of PhoneRecord, in its order.
inline const std::array<QString, PhoneRecord::FieldCount> Columns = {QStringLiteral("nome"),
    QStringLiteral("contato"), QStringLiteral("endereco"), QStringLiteral("bairro"), QStringLiteral("cidade"),
    QStringLiteral("uf"), QStringLiteral("cepe"), QStringLiteral("cnpj"), QStringLiteral("iest"),
    QStringLiteral("divers"), QStringLiteral("homepage"), QStringLiteral("mail1"), QStringLiteral("mail2"),
    QStringLiteral("lfone1"), QStringLiteral("lfone2"), QStringLiteral("lfone3"), QStringLiteral("lfone4"),
    QStringLiteral("lfone5"), QStringLiteral("lfone6"), QStringLiteral("obs")};

// The columns joined by ", " (statements name them all, in order).
QString columnList();

// The version the database holds; 0 when the program's tables are not there yet, -1 (and
// *error) when it cannot be read.
int version(QSqlDatabase &db, QString *error = nullptr);
// Brings the tables to CurrentVersion. False, with the message for the user in *error, when
// an upgrade failed (that upgrade is rolled back; the earlier ones stay) or the database holds
// a newer version than this program knows.
bool upgrade(QSqlDatabase &db, QString *error = nullptr);

// ChangeCounter's value now; -1 when it cannot be read.
qint64 changeCounter(QSqlDatabase &db);
// The contacts table's identity and ChangeCounter, "oid|counter": a table made again (by hand)
// has another oid, whatever its counter says. Empty, with the server's reason in *error, when
// they cannot be read.
QString tableState(QSqlDatabase &db, QString *error);

} // namespace PhoneBookSchema
