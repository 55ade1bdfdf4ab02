/*
 * Turns a failed connection into a Reason and a sentence. check() opens a short-lived connection
 * under a unique name and keeps only whether it opened and the driver's error text. It then
 * removes the connection and hands the text to classify(), which matches known phrases
 * case-insensitively. describe() then fills that reason's message template with the server,
 * database and user.
 */
#include "phonedb/DatabaseFailure.h"

#include "phonedb/DatabaseConnection.h"
#include "phonedb/DatabaseSetupMessages.h"

#include <QSqlError>
#include <QStringList>

namespace M = DatabaseSetupMessages;

namespace {

// Fills %1..%9 in one pass. QString::arg() with several values would shift them into the
// lowest markers present, and a template may leave out %2.
QString fillIn(const QString &text, const QStringList &values)
{
    QString out;
    out.reserve(text.size() + 64);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only one digit after % is read. With values {a,b,c}, "%1-%3" gives "a-c", "%0" or "%5"
        // stays as written, and "%12" gives "a2".
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int k = text.at(i + 1).digitValue();
            if (k >= 1 && k <= values.size()) {
                out += values.at(k - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

namespace DatabaseFailure {

// The tests run in this order and the first match wins. A text naming a role and "does not exist"
// is Authentication, never NoSuchDatabase, and a pg_hba.conf rejection is sorted out before the
// password tests.
Reason classify(const QString &driverText)
{
    const auto has = [&driverText](const char *words) {
        return driverText.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    if (has("could not translate host name") || has("Name or service not known")
        || has("Temporary failure in name resolution"))
        return Reason::HostNotFound;
    if (has("Connection refused"))
        return Reason::Refused;
    if (has("No route to host") || has("Network is unreachable"))
        return Reason::Unreachable;
    if (has("timeout expired") || has("Connection timed out"))
        return Reason::Timeout;
    if (has("does not support SSL"))
        return Reason::TlsRequired;
    // "certificate" must come with one of these three words; other certificate texts fall through
    // to the later tests.
    if (has("certificate") && (has("verify") || has("root") || has("does not match")))
        return Reason::TlsCertificate;
    if (has("no pg_hba.conf entry")) {
        // "..., no encryption": the server accepts this user over TLS only.
        return has("no encryption") ? Reason::TlsRefused : Reason::NotAllowed;
    }
    if (has("no password supplied"))
        return Reason::NoPassword;
    if (has("password authentication failed") || has("authentication failed")
        || (has("role") && has("does not exist")))
        return Reason::Authentication;
    if (has("database") && has("does not exist"))
        return Reason::NoSuchDatabase;
    return Reason::Other;
}

QString describe(Reason reason, const DatabaseParams &params, const QString &driverText)
{
    // With host srv and port 5432 this reads "srv:5432". The templates get it as %1, the database
    // as %2 and the user as %3.
    const QString server = QStringLiteral("%1:%2").arg(params.host).arg(params.port);
    const auto fill = [&](const QString &text) {
        return fillIn(text, {server, params.database, params.user});
    };
    switch (reason) {
    case Reason::None:
        return {};
    case Reason::HostNotFound:
        return fill(M::HostNotFound);
    case Reason::Refused:
        return fill(M::Refused);
    case Reason::Unreachable:
        return fill(M::Unreachable);
    case Reason::Timeout:
        return fill(M::Timeout);
    case Reason::Authentication:
        return fill(M::Authentication);
    case Reason::NoPassword:
        return fill(M::NoPassword);
    case Reason::NoSuchDatabase:
        return fill(M::NoSuchDatabase);
    case Reason::TlsRequired:
        return fill(M::TlsRequired);
    case Reason::TlsRefused:
        return fill(M::TlsRefused);
    case Reason::TlsCertificate:
        return fill(M::TlsCertificate);
    case Reason::NotAllowed:
        return fill(M::NotAllowed);
    case Reason::Other:
        break;
    }
    // Only Other quotes the driver. Runs of whitespace become single spaces, a non-empty password
    // is masked, and the result fills %4.
    QString words = driverText.simplified();
    if (!params.password.isEmpty())
        words.replace(params.password, QStringLiteral("****"));
    return fillIn(M::Other, {server, params.database, params.user, words});
}

Result check(const DatabaseParams &params)
{
    const QString name = DatabaseConnection::uniqueName(QStringLiteral("check"));
    QString error;
    bool open = false;
    {
        // The handle lives only in this block, so no QSqlDatabase copy remains when remove() runs;
        // Qt's removeDatabase() warns about a connection still in use.
        QSqlDatabase db = DatabaseConnection::open(params, name);
        open = db.isOpen();
        if (!open)
            error = db.lastError().text();
    }
    DatabaseConnection::remove(name);
    Result r;
    // On success reason stays None, so worked() is true.
    if (open) {
        r.text = M::TestWorked.arg(params.describe());
        return r;
    }
    r.reason = classify(error);
    r.text = M::TestFailed.arg(describe(r.reason, params, error));
    return r;
}

} // namespace DatabaseFailure
