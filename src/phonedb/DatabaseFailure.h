#pragma once

#include "phonedb/DatabaseParams.h"

#include <QString>

// Why a connection to the database server failed, in Portuguese, from the driver's words.
// The driver gives no error code for a failed connection, only libpq's (English) text, so the
// reason is read from it. No reason ever holds the password.
namespace DatabaseFailure {

enum class Reason {
    None,
    HostNotFound, // the name does not resolve
    Refused, // nothing listens on that port
    Unreachable, // no route to the host
    Timeout, // no answer within the connect time-out
    Authentication, // wrong user or password
    NoPassword, // the server asked for a password and there was none (nor in ~/.pgpass)
    NoSuchDatabase,
    TlsRequired, // we asked for TLS, the server has none
    TlsRefused, // the server wants TLS, we did not offer it
    TlsCertificate, // verify-ca / verify-full did not accept the server's certificate
    NotAllowed, // pg_hba.conf has no entry for this host, user and database
    Other,
};

Reason classify(const QString &driverText);
// The reason as a sentence for "A conexão falhou: %1". driverText is only quoted for Other,
// with the password masked.
QString describe(Reason reason, const DatabaseParams &params, const QString &driverText);

struct Result {
    Reason reason = Reason::None;
    QString text; // "Conexão ... funcionou." or "A conexão falhou: ..."
    bool worked() const { return reason == Reason::None; }
};

// Opens a connection with these parameters on the calling thread, closes it and says how it
// went. Blocks up to DatabaseConnection::ConnectTimeoutSeconds per address tried: call it away
// from the window's thread.
Result check(const DatabaseParams &params);

} // namespace DatabaseFailure
