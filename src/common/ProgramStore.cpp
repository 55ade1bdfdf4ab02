#include "common/ProgramStore.h"

#include "common/ProgramTitle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ProgramStore {

namespace {

constexpr mode_t GroupAndOthers = 077;

// The store holds passwords, so it is owner-only from its first byte: an empty file is made 0600
// before QSettings writes, and QSettings keeps the mode of the file it replaces. A store left
// readable by others (by an older copy) is closed to them. True when the file is owner-only.
bool makeOwnerOnly(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {
    };
    if (::stat(name.constData(), &st) == 0) {
        // Only a mode that needs it is changed: the file's metadata stays as it is otherwise.
        if ((st.st_mode & GroupAndOthers) != 0)
            return ::chmod(name.constData(), st.st_mode & ~GroupAndOthers & 07777) == 0;
        return true;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

QSettings open()
{
    makeOwnerOnly(QSettings(ProgramTitle, ProgramTitle).fileName());
    return QSettings(ProgramTitle, ProgramTitle);
}

bool syncOwnerOnly(QSettings &store)
{
    store.sync();
    if (store.status() != QSettings::NoError)
        return false;
    return makeOwnerOnly(store.fileName());
}

} // namespace ProgramStore
