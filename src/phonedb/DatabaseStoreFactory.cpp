#include "phonedb/DatabaseStoreFactory.h"

#include "phonebook/PhoneBookStore.h"
#include "phonedb/DatabaseSetupMessages.h"

std::unique_ptr<PhoneBookStore> openDatabaseStore(const DatabaseParams &params, QString *error)
{
    // The database store is not part of this build yet.
    (void)params;
    if (error)
        *error = DatabaseSetupMessages::StoreUnavailable;
    return nullptr;
}
