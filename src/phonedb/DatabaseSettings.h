#pragma once

#include "phonedb/DatabaseParams.h"

#include <QString>
#include <QStringList>

class QSettings;

// Where the phone book is kept and how the office's database server is reached. Stored in
// DuvCid.conf (group "BancoDeDados"), which its owner alone may read: it holds the password.
// Without the group the phone book is phone.dat, as it always was.
struct DatabaseSettings {
    enum class Store { File, Server };
    Store store = Store::File;
    DatabaseParams params;

    bool usesServer() const { return store == Store::Server; }

    // The TLS modes the driver knows, weakest first.
    static const QStringList &sslModes();

    // What is wrong with the server fields (empty when nothing); only checked when they are used.
    QString problem() const;

    static DatabaseSettings load();
    // Writes the group and makes the store readable by its owner only. False when the store
    // could not be written.
    bool save() const;
    static DatabaseSettings load(QSettings &store);
    bool save(QSettings &conf) const;
};
