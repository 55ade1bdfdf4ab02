// The daily copy of phone.dat: one dated file a day, replaced only whole, the oldest removed
// beyond the count kept, and a folder that cannot take it reported with phone.dat untouched.
#include "phonebook/PhoneBookBackup.h"
#include "phonebook/AtomicFileWriter.h"
#include "support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class DailyBackup : public ::testing::Test
{
protected:
    void SetUp() override { app.write("phone.dat", content); }
    QStringList copies() const { return PhoneBookBackup::copiesIn(folder.path()); }

    TempAppDir app;
    TempAppDir folder;
    const QByteArray content = QByteArray("Ana Souza").leftJustified(600, ' ') + QByteArray(600, 'x');
    const QDate today {2026, 12, 5};
    PhoneBookBackup backup {app.file("phone.dat")};
};

TEST_F(DailyBackup, FirstRunOfTheDayWritesTheBytesLaterRunsLeaveThemShutdownReplaces)
{
    EXPECT_EQ(PhoneBookBackup::fileName(today), u"agenda-2026-12-05.dat");
    ASSERT_EQ(backup.run(folder.path(), 7, today, false), PhoneBookBackup::Status::Written);
    EXPECT_EQ(backup.writtenPath(), folder.file("agenda-2026-12-05.dat"));
    EXPECT_EQ(folder.read("agenda-2026-12-05.dat"), content);

    app.write("phone.dat", "changed during the day");
    EXPECT_EQ(backup.run(folder.path(), 7, today, false), PhoneBookBackup::Status::AlreadyDone);
    EXPECT_EQ(folder.read("agenda-2026-12-05.dat"), content);

    EXPECT_EQ(backup.run(folder.path(), 7, today, true), PhoneBookBackup::Status::Written);
    EXPECT_EQ(folder.read("agenda-2026-12-05.dat"), "changed during the day");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {"agenda-2026-12-05.dat"})
        << "no temporary file left";
}

TEST_F(DailyBackup, OldestCopiesBeyondTheCountGoOtherFilesStay)
{
    for (const char *name : {"agenda-2026-11-30.dat", "agenda-2026-12-01.dat", "agenda-2026-12-03.dat",
             "agenda-2026-12-04.dat", "agenda-velha.dat", "notas.txt", "agenda-2025-01-01.dat.bak"})
        folder.write(name, "old");
    ASSERT_EQ(backup.run(folder.path(), 3, today, false), PhoneBookBackup::Status::Written);
    EXPECT_EQ(
        copies(), (QStringList {"agenda-2026-12-03.dat", "agenda-2026-12-04.dat", "agenda-2026-12-05.dat"}));
    for (const char *kept : {"agenda-velha.dat", "notas.txt", "agenda-2025-01-01.dat.bak"})
        EXPECT_TRUE(folder.exists(kept)) << kept;

    // A copy dated after today (a clock set back) never pushes out the one just written.
    folder.write("agenda-2027-01-01.dat", "future");
    ASSERT_EQ(backup.run(folder.path(), 1, today, true), PhoneBookBackup::Status::Written);
    EXPECT_TRUE(folder.exists("agenda-2026-12-05.dat"));
}

TEST_F(DailyBackup, NoFolderMeansNoBackup)
{
    EXPECT_EQ(backup.run(QString(), 7, today, false), PhoneBookBackup::Status::NoFolder);
    EXPECT_EQ(backup.run(QStringLiteral("  "), 7, today, true), PhoneBookBackup::Status::NoFolder);
}

TEST_F(DailyBackup, FolderThatCannotTakeTheCopyIsReportedAndPhoneDatIsUntouched)
{
    folder.write("agenda-2026-12-05.dat", "earlier copy of today");
    folder.write("a-file", "x");
    QTemporaryDir readOnly;
    ASSERT_TRUE(readOnly.isValid());
    QFile::setPermissions(readOnly.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // root writes into a read-only folder; /proc takes no new file from anyone.
    const QString unwritable = ::geteuid() == 0 ? QStringLiteral("/proc") : readOnly.path();

    const struct {
        const char *why;
        QString folder;
        std::optional<AtomicFileWriter::Step> fault;
    } cases[] = {
        {"missing folder (pen drive not plugged in)", folder.file("no-such-folder"), {}},
        {"a file, not a folder", folder.file("a-file"), {}},
        {"read-only folder", unwritable, {}},
        {"full folder: the write fails", folder.path(), AtomicFileWriter::Step::Write},
        {"full folder: the final rename fails", folder.path(), AtomicFileWriter::Step::Commit},
    };
    for (const auto &c : cases) {
        if (c.fault)
            AtomicFileWriter::setFaultHook([f = *c.fault](AtomicFileWriter::Step s) { return s != f; });
        EXPECT_EQ(backup.run(c.folder, 7, today, true), PhoneBookBackup::Status::Failed) << c.why;
        AtomicFileWriter::setFaultHook({});
        EXPECT_FALSE(backup.errorString().isEmpty()) << c.why;
        EXPECT_EQ(app.read("phone.dat"), content) << c.why;
    }
    // The copy cut short left the earlier one whole, and nothing beside it.
    EXPECT_EQ(folder.read("agenda-2026-12-05.dat"), "earlier copy of today");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), (QStringList {"a-file", "agenda-2026-12-05.dat"}));
    QFile::setPermissions(
        readOnly.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DailyBackup, UnreadablePhoneBookWritesNoCopy)
{
    PhoneBookBackup missing(app.file("no-phone.dat"));
    EXPECT_EQ(missing.run(folder.path(), 7, today, false), PhoneBookBackup::Status::Failed);
    EXPECT_TRUE(copies().isEmpty());
}

} // namespace
