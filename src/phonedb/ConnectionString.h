#pragma once

#include "phonedb/DatabaseParams.h"

#include <QString>

#include <optional>

// A libpq connection string as duvcid-book --database takes it:
//   host=servidor port=5432 dbname=agenda user=recepcao sslmode=require
// Values may be quoted ('a b', with \' and \\ inside) or carry backslash escapes. A password is
// refused: on a command line it would show in the process list and the shell's history; it
// comes from ~/.pgpass (libpq reads it when none is given) or from the program's settings.
namespace ConnectionString {

// The parameters, or nothing and the reason in *error (never quoting a value).
std::optional<DatabaseParams> parse(const QString &text, QString *error);

} // namespace ConnectionString
