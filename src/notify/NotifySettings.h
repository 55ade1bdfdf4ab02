#pragma once

#include <QString>

class QSettings;

// Settings of the call alerts, kept in the settings store DuvCid.conf (group "Avisos"), never in
// config.dvn, whose layout is fixed.
struct NotifySettings {
    // Web address template: used instead of the config.dvn web-page mode when on.
    bool templateMode = false;
    QString addressTemplate;

    // Command per call: the program and its arguments as one line, split like a command line
    // (quotes group words) but never run by a shell; placeholders inside an argument are
    // replaced within that argument. Empty: no command.
    QString commandLine;
    int commandTimeoutSecs = 10;

    // Desktop notification.
    bool notifyEnabled = true;
    bool notifyReceivedOnly = true;
    QString notifyLines; // "1-4,9"; empty for every line
    int notifySecs = 10;

    // Caller card.
    bool openCardEachCall = false;

    // From the program's settings store.
    static NotifySettings load();
    void save() const;
    static NotifySettings load(QSettings &store);
    void save(QSettings &store) const;
};
