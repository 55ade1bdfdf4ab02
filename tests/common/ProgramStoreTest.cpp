// DuvCid.conf holds passwords: it is readable by its owner alone from the moment it exists.
#include "common/ProgramStore.h"
#include "common/WindowMemory.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

// The usual umask of a desktop session, which leaves new files readable by everyone.
class UsualUmask
{
public:
    UsualUmask()
        : m_old(::umask(022))
    {
    }
    ~UsualUmask() { ::umask(m_old); }

private:
    mode_t m_old;
};

// Every event on the store's folder while it lives, by file name.
class FolderEvents
{
public:
    explicit FolderEvents(const QString &folder)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(
                m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
    }
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool watching() const { return m_fd >= 0; }
    // The events of name so far.
    QList<uint32_t> of(const QByteArray &name)
    {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(p);
                m_events.append({QByteArray(event->len ? event->name : ""), event->mask});
                p += sizeof(inotify_event) + event->len;
            }
        }
        QList<uint32_t> masks;
        for (const auto &[file, mask] : m_events)
            if (file == name)
                masks.append(mask);
        return masks;
    }

private:
    int m_fd;
    QList<std::pair<QByteArray, uint32_t>> m_events;
};

TEST(ProgramStore, TheStoreIsOwnerOnlyFromItsFirstByte)
{
    freshSettingsStore();
    const QString folder = settingsStoreDir() + QStringLiteral("/DuvCid");
    const QString path = folder + QStringLiteral("/DuvCid.conf");
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(folder));
    const UsualUmask umask022;
    FolderEvents events(folder);
    ASSERT_TRUE(events.watching());

    {
        QSettings store = ProgramStore::open();
        ASSERT_EQ(store.fileName(), path);
        // There before anything is written, already closed to others.
        EXPECT_EQ(modeOf(path), mode_t(0600));
        EXPECT_EQ(QFileInfo(path).size(), 0);
        store.setValue(QStringLiteral("BancoDeDados/Senha"), QStringLiteral("segredo"));
        EXPECT_TRUE(ProgramStore::syncOwnerOnly(store));
    }
    EXPECT_EQ(modeOf(path), mode_t(0600));
    // A part that writes without a password in mind keeps the mode too.
    WindowMemory::rememberPlace(QStringLiteral("Agenda"), {QRect(10, 10, 300, 200), false});
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_TRUE(QFile(path).size() > 0);

    // A mode is set when a file is made; no later chmod was needed to close the store.
    const QList<uint32_t> masks = events.of("DuvCid.conf");
    EXPECT_FALSE(masks.isEmpty());
    for (uint32_t mask : masks)
        EXPECT_FALSE(mask & IN_ATTRIB) << "the store's mode was changed after it appeared";
}

TEST(ProgramStore, AStoreLeftReadableByOthersIsClosedToThem)
{
    freshSettingsStore();
    const QString path = settingsStoreDir() + QStringLiteral("/DuvCid/DuvCid.conf");
    // A store an older release left, readable by everybody.
    QDir().mkpath(QFileInfo(path).path());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Append));
        old.write("[Rede]\nSenha=segredo\n");
    }
    ASSERT_TRUE(QFile::setPermissions(path,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ProgramStore::open();
    EXPECT_EQ(modeOf(path), mode_t(0600));
}

} // namespace
