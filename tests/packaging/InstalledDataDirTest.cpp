// Where an installed copy keeps its data, and that the about window tells the user.
#include "common/ProgramDir.h"
#include "help/widgets/Cidinfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(InstalledDataDir, AboutWindowNamesDataFolderAndSettingsStore)
{
    QCoreApplication::setOrganizationName(QStringLiteral("DuvCid"));
    QCoreApplication::setApplicationName(QStringLiteral("DuvCid"));
    QTemporaryDir dataDir;
    Cidinfo *about = INFO_Click(dataDir.path());
    const QString store = QSettings(QStringLiteral("DuvCid"), QStringLiteral("DuvCid")).fileName();
    ASSERT_TRUE(store.endsWith(QLatin1String("/DuvCid/DuvCid.conf"))) << store.toStdString();
    const auto *label = about->findChild<QLabel *>(QStringLiteral("dataDir"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(label->text().contains(dataDir.path())) << label->text().toStdString();
    EXPECT_TRUE(label->text().contains(store)) << label->text().toStdString();
    about->close();
}

// A copy run from a folder it may write to (a build, an unpacked archive) keeps its files there.
TEST(InstalledDataDir, WritableProgramFolderIsTheDataFolder)
{
    EXPECT_EQ(QDir(resolveProgramDir()).canonicalPath(),
        QDir(QCoreApplication::applicationDirPath()).canonicalPath());
}

} // namespace
