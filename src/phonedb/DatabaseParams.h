#pragma once

#include <QString>

// Where the office's shared phone book lives on its database server. The password is kept
// only in memory and in the owner-only settings file; it never goes into a message or a log.
struct DatabaseParams {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password; // empty: the server's password file (~/.pgpass) is used
    QString sslMode = QStringLiteral("prefer"); // disable, allow, prefer, require, verify-ca, verify-full

    // Everything but the password, for messages: "user@host:port/database".
    QString describe() const;

    friend bool operator==(const DatabaseParams &, const DatabaseParams &) = default;
};
