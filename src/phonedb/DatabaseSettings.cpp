/*
 * Reads and writes the database choice and connection parameters in one group of the program's
 * settings. load() keeps the DatabaseParams defaults when a stored port or TLS mode is not valid.
 * save() writes every field and then syncs the file with owner-only access, since it holds the
 * password. problem() names the first missing or bad field.
 */
#include "phonedb/DatabaseSettings.h"

#include "common/ProgramStore.h"
#include "phonedb/DatabaseSetupMessages.h"

#include <QSettings>

namespace M = DatabaseSetupMessages;

namespace {

// The stored words, so the file reads the same in any language build.
const QString FileWord = QStringLiteral("arquivo");
const QString ServerWord = QStringLiteral("servidor");

} // namespace

const QStringList &DatabaseSettings::sslModes()
{
    static const QStringList modes
        = {QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
            QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

QString DatabaseSettings::problem() const
{
    // Checked in this order, and the first gap wins; a host of only spaces counts as none.
    if (params.host.trimmed().isEmpty())
        return M::NoHost;
    if (params.port < 1 || params.port > 65535)
        return M::BadPort;
    if (params.database.trimmed().isEmpty())
        return M::NoDatabase;
    if (params.user.trimmed().isEmpty())
        return M::NoUser;
    return {};
}

DatabaseSettings DatabaseSettings::load()
{
    QSettings store = ProgramStore::open();
    return load(store);
}

bool DatabaseSettings::save() const
{
    QSettings store = ProgramStore::open();
    return save(store);
}

DatabaseSettings DatabaseSettings::load(QSettings &store)
{
    DatabaseSettings s;
    store.beginGroup(QStringLiteral("BancoDeDados"));
    // Any stored word other than the server word, or none at all, means the file.
    s.store = store.value(QStringLiteral("Agenda")).toString() == ServerWord ? Store::Server : Store::File;
    s.params.host = store.value(QStringLiteral("Servidor")).toString().trimmed();
    bool ok = false;
    // A port that is not a number, or one outside 1..65535 such as 70000, leaves the default 5432.
    const int port = store.value(QStringLiteral("Porta")).toInt(&ok);
    if (ok && port >= 1 && port <= 65535)
        s.params.port = port;
    // Only the host is trimmed on load; database and user are kept exactly as stored.
    s.params.database = store.value(QStringLiteral("Banco")).toString();
    s.params.user = store.value(QStringLiteral("Usuario")).toString();
    s.params.password = store.value(QStringLiteral("Senha")).toString();
    // " Verify-Full " becomes "verify-full" and is kept; an unknown mode leaves "prefer".
    const QString mode = store.value(QStringLiteral("TLS")).toString().trimmed().toLower();
    if (sslModes().contains(mode))
        s.params.sslMode = mode;
    store.endGroup();
    return s;
}

bool DatabaseSettings::save(QSettings &conf) const
{
    conf.beginGroup(QStringLiteral("BancoDeDados"));
    conf.setValue(QStringLiteral("Agenda"), store == Store::Server ? ServerWord : FileWord);
    conf.setValue(QStringLiteral("Servidor"), params.host);
    conf.setValue(QStringLiteral("Porta"), params.port);
    conf.setValue(QStringLiteral("Banco"), params.database);
    conf.setValue(QStringLiteral("Usuario"), params.user);
    conf.setValue(QStringLiteral("Senha"), params.password);
    conf.setValue(QStringLiteral("TLS"), params.sslMode);
    conf.endGroup();
    // The store holds the database password.
    return ProgramStore::syncOwnerOnly(conf);
}
