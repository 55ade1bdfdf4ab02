#include "settings/DeskSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DeskSettings, SavedAndReadBackAndHandEditedValuesFallBackToTheDefaults)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("DuvCid.conf")), QSettings::IniFormat);
    DeskSettings s;
    s.formatNumbers = false;
    s.compareAreaCode = true;
    s.closeAction = DeskSettings::CloseAction::MinimizeToTray;
    s.backupFolder = QStringLiteral("/media/pen drive/agenda");
    s.backupCopies = 30;
    s.startWithSystem = true;
    s.save(store);
    const DeskSettings back = DeskSettings::load(store);
    EXPECT_FALSE(back.formatNumbers);
    EXPECT_TRUE(back.compareAreaCode);
    EXPECT_EQ(back.closeAction, DeskSettings::CloseAction::MinimizeToTray);
    EXPECT_EQ(back.backupFolder, s.backupFolder);
    EXPECT_EQ(back.backupCopies, 30);
    EXPECT_TRUE(back.startWithSystem);

    QFile raw(dir.filePath(QStringLiteral("hand.conf")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write("[Balcao]\nAoFechar=minimizar\nCopiaAgendaManter=0\n");
    raw.close();
    QSettings hand(raw.fileName(), QSettings::IniFormat);
    const DeskSettings h = DeskSettings::load(hand);
    EXPECT_EQ(h.closeAction, DeskSettings::CloseAction::Ask);
    EXPECT_EQ(h.backupCopies, DeskSettings().backupCopies);
    EXPECT_TRUE(h.formatNumbers);
    EXPECT_FALSE(h.compareAreaCode);
}
