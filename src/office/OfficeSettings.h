#pragma once

#include "mqtt/MqttSettings.h"

#include <QString>
#include <QStringList>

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
    // A desk's further stations (branches whose broker is bridged with this one), each under its
    // default prefix. Names that come down to the same letters, digits, "_" and "-" as the first
    // station's or an earlier one's are dropped.
    QStringList moreStations;
    // A desk's lines whose calls pop its caller card and notification ("1-4,9"); empty: all.
    QString deskLines;
    // A station's own id, drawn at random once and kept: it names the station's client at the
    // broker and tells two stations of the same name apart.
    QString installation;
    // How many days a station keeps its published calls for desks that missed them.
    int journalDays = 7;
    // The name people see for this copy in the callback list ("Pedido por", "já está com Ana");
    // empty: the computer's name (deskDisplayName).
    QString deskName;
    // A station's done callbacks stay in its list this many days, then go to the months' files.
    static constexpr int DefaultCallbackKeepDays = 90;
    static constexpr int MaxCallbackKeepDays = 3650;
    int callbackKeepDays = DefaultCallbackKeepDays;

    // deskName, or the computer's name when it is empty, at most 64 characters.
    QString deskDisplayName() const;

    // Splits what a user typed ("Filial Norte, Deposito") into moreStations' names, dropping empty
    // ones and those that come down to the same object id (OfficeTopics::objectId) as stationName
    // or one before them.
    static QStringList stationList(const QString &stationName, const QStringList &names);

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
