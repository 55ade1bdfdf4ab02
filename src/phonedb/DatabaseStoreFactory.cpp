#include "phonedb/DatabaseStoreFactory.h"

#include "phonedb/DatabasePhoneBookStore.h"

std::unique_ptr<PhoneBookStore> openDatabaseStore(const DatabaseParams &params, QString *error)
{
    // A store for one job (a copy, a command of duvcid-book): it need not follow the other desks.
    auto store = std::make_unique<DatabasePhoneBookStore>(params, false);
    if (!store->open()) {
        if (error)
            *error = store->errorString();
        return nullptr;
    }
    return store;
}
