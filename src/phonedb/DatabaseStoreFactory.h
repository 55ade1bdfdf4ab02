#pragma once

#include "phonedb/DatabaseParams.h"

#include <QString>

#include <memory>

class PhoneBookStore;

// The phone book on the database server, opened and ready (its table created when missing);
// nothing and the Portuguese reason in *error when it cannot be opened.
std::unique_ptr<PhoneBookStore> openDatabaseStore(const DatabaseParams &params, QString *error);
