#pragma once

#include "mqtt/MqttSettings.h"

#include <QString>

class QSettings;

// The office network: this copy's role and how it reaches the broker. Kept in the settings store
// DuvCid.conf (group "Rede"); without it the program is a single PC, as it always was.
struct OfficeSettings {
    enum class Role { Alone, Station, Desk };
    Role role = Role::Alone;

    // Broker address, protocol, user, password and TLS files. The client id and the last will
    // are set from the role and the station when connecting, not stored.
    MqttSettings broker;
    // Topic prefix; empty for the default "duvcid/<station name>".
    QString prefix;
    // The station this copy is (station) or listens to (desk).
    QString stationName;
    // A desk's lines whose calls pop its caller card and notification ("1-4,9"); empty: all.
    QString deskLines;
    // A station's own id, drawn at random once and kept: it names the station's client at the
    // broker and tells two stations of the same name apart.
    QString installation;
    // How many days a station keeps its published calls for desks that missed them.
    int journalDays = 7;

    bool isNetworked() const { return role != Role::Alone && !broker.host.isEmpty(); }

    static OfficeSettings load();
    // Writes the group and makes the store readable by its owner only (it holds a password).
    // False when the store could not be written.
    bool save() const;
    // Draws and stores the installation id when there is none yet; false when it could not be kept.
    bool ensureInstallation();
    static OfficeSettings load(QSettings &store);
    bool save(QSettings &store) const;
};
