#pragma once

#include <QString>

class QSettings;

// How the program behaves at the attendant's desk: number display, the stricter name match,
// closing the main window, the daily phone-book backup, starting with the session. Kept in the
// settings store DuvCid.conf (group "Balcao"), never in config.dvn, whose layout is fixed.
struct DeskSettings {
    // Numbers shown as people write them ("(11) 98765-4321"); files keep what the device sent.
    bool formatNumbers = true;
    // Compare area code and subscriber number before the 8-digit rule. Off by default, so an
    // existing installation keeps the names it had.
    bool compareAreaCode = false;

    // Closing the main window where a tray exists.
    enum class CloseAction { Ask, MinimizeToTray, Quit };
    CloseAction closeAction = CloseAction::Ask;

    // Daily phone-book backup: no folder, no backup. On unless the user turned it off, in a
    // folder beside the program; a relative folder is taken from the program folder.
    static inline const QString DefaultBackupFolder = QStringLiteral("copias");
    QString backupFolder = DefaultBackupFolder;
    int backupCopies = 7;

    // An XDG autostart entry for the program.
    bool startWithSystem = false;

    // Today's daily log read into the call list at start, under the live calls. Off by
    // default: the list starts empty.
    bool todayCallsAtStart = false;

    // The backup folder as a path: a relative one inside appDir.
    QString backupPath(const QString &appDir) const;

    static DeskSettings load();
    void save() const;
    static DeskSettings load(QSettings &store);
    void save(QSettings &store) const;
};
