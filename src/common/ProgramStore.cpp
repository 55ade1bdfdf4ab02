#include "common/ProgramStore.h"

#include "common/ProgramTitle.h"

#include <QFile>

namespace ProgramStore {

QSettings open()
{
    return QSettings(ProgramTitle, ProgramTitle);
}

bool syncOwnerOnly(QSettings &store)
{
    store.sync();
    if (store.status() != QSettings::NoError)
        return false;
    return QFile::setPermissions(store.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace ProgramStore
