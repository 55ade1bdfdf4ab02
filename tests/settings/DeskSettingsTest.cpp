/*
 * Checks that DeskSettings survives a save and load through an INI-format QSettings store, and
 * that load falls back to the defaults when values are missing or not accepted. The first test
 * sets every field, saves, and reads each one back, then loads a hand-written file that holds two
 * entries. The second test runs a table of hand-written files through load, backupPath and a
 * second save. It shows how an absent, empty, absolute or relative backup folder is kept and then
 * resolved against the program folder.
 */
#include "settings/DeskSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DeskSettings, SavedAndReadBackAndHandEditedValuesFallBackToTheDefaults)
{
    // QTemporaryDir deletes the folder and every file written in it when the test ends, so no run
    // sees the store from an earlier run.
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("DuvCid.conf")), QSettings::IniFormat);
    DeskSettings s;
    s.formatNumbers = false;
    s.compareAreaCode = true;
    s.closeAction = DeskSettings::CloseAction::MinimizeToTray;
    s.backupFolder = QStringLiteral("/media/pen drive/agenda");
    s.backupCopies = 30;
    s.startWithSystem = true;
    s.todayCallsAtStart = true;
    s.save(store);
    const DeskSettings back = DeskSettings::load(store);
    EXPECT_FALSE(back.formatNumbers);
    EXPECT_TRUE(back.compareAreaCode);
    EXPECT_EQ(back.closeAction, DeskSettings::CloseAction::MinimizeToTray);
    EXPECT_EQ(back.backupFolder, s.backupFolder);
    EXPECT_EQ(back.backupCopies, 30);
    EXPECT_TRUE(back.startWithSystem);
    EXPECT_TRUE(back.todayCallsAtStart);

    QFile raw(dir.filePath(QStringLiteral("hand.conf")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // The file holds only these two entries under the group. The test expects load to give Ask for
    // closeAction and the default for backupCopies, and to give the defaults for every field that
    // is absent.
    raw.write("[Balcao]\nAoFechar=minimizar\nCopiaAgendaManter=0\n");
    raw.close();
    QSettings hand(raw.fileName(), QSettings::IniFormat);
    const DeskSettings h = DeskSettings::load(hand);
    EXPECT_EQ(h.closeAction, DeskSettings::CloseAction::Ask);
    // The expected count comes from a default-constructed DeskSettings, so the test does not fix
    // the default number. A stored 0 is not kept.
    EXPECT_EQ(h.backupCopies, DeskSettings().backupCopies);
    EXPECT_TRUE(h.formatNumbers);
    EXPECT_FALSE(h.compareAreaCode);
    EXPECT_FALSE(h.todayCallsAtStart) << "the list starts empty unless the user asked";
}

TEST(DeskSettings, TheDailyCopyIsOnBesideTheProgramUnlessTheUserTurnedItOff)
{
    QTemporaryDir dir;
    const QString appDir = QStringLiteral("/opt/duvcid");
    struct Case {
        const char *what;
        QByteArray conf;
        QString folder;
        QString path;
    };
    // Each case has a label, the file contents, the expected backupFolder and the expected
    // backupPath for appDir. With no key the folder is copias, so the path is /opt/duvcid/copias.
    // An empty value turns the copy off and gives an empty path. An absolute path is kept as it
    // is. A relative one such as backup becomes /opt/duvcid/backup.
    const Case cases[] = {
        {"never saved", "", QStringLiteral("copias"), QStringLiteral("/opt/duvcid/copias")},
        {"other keys saved", "[Balcao]\nFormatarNumeros=false\n", QStringLiteral("copias"),
            QStringLiteral("/opt/duvcid/copias")},
        {"turned off", "[Balcao]\nCopiaAgendaPasta=\n", QString(), QString()},
        {"a pen drive", "[Balcao]\nCopiaAgendaPasta=/media/pen/agenda\n", QStringLiteral("/media/pen/agenda"),
            QStringLiteral("/media/pen/agenda")},
        {"a folder of the program", "[Balcao]\nCopiaAgendaPasta=backup\n", QStringLiteral("backup"),
            QStringLiteral("/opt/duvcid/backup")},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case writes its own file, c0.conf to c4.conf, so the save at the end of one case
        // cannot leak into the next.
        QFile raw(dir.filePath(QStringLiteral("c%1.conf").arg(n++)));
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(c.conf);
        raw.close();
        QSettings store(raw.fileName(), QSettings::IniFormat);
        const DeskSettings s = DeskSettings::load(store);
        EXPECT_EQ(s.backupFolder, c.folder) << c.what;
        EXPECT_EQ(s.backupPath(appDir), c.path) << c.what;
        // Saved and read again, the choice stays, an empty one included.
        s.save(store);
        EXPECT_EQ(DeskSettings::load(store).backupFolder, c.folder) << c.what;
    }
}
