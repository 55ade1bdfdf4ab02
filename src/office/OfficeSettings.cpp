/*
 * Reads and writes the office network settings in the store's "Rede" group. Roles map to fixed
 * words, and values that are out of range or invalid are ignored or cleared, so a loaded struct
 * keeps its defaults for them. It also turns typed station lists into distinct names, builds the
 * desk's shown name and draws the installation id once. The load and save without arguments open
 * the program store and pass it to the overloads that take a QSettings.
 */
#include "office/OfficeSettings.h"

#include "common/ProgramStore.h"
#include "office/CallMessage.h"
#include "office/OfficeTopics.h"

#include <QSettings>
#include <QSysInfo>

namespace {

// The stored words, so the file reads the same in any language build.
OfficeSettings::Role roleFrom(const QString &text)
{
    if (text == QLatin1String("estacao"))
        return OfficeSettings::Role::Station;
    if (text == QLatin1String("mesa"))
        return OfficeSettings::Role::Desk;
    // Any other word, and a missing key (read as empty text), means Alone.
    return OfficeSettings::Role::Alone;
}

QString roleText(OfficeSettings::Role role)
{
    switch (role) {
    case OfficeSettings::Role::Station:
        return QStringLiteral("estacao");
    case OfficeSettings::Role::Desk:
        return QStringLiteral("mesa");
    case OfficeSettings::Role::Alone:
        break;
    }
    // Alone leaves the switch and reaches this return, as would any value outside the enum.
    return QStringLiteral("sozinho");
}

} // namespace

QStringList OfficeSettings::stationList(const QString &stationName, const QStringList &names)
{
    // Two names of one object id would be one station followed twice, or two sharing their files.
    const auto key = [](const QString &name) { return OfficeTopics(QString(), name).objectId(); };
    QStringList kept;
    // The first station's key is seeded, so a name equal to it is dropped too. Example: station
    // "Matriz" with names {"Filial, Deposito", " Matriz ,Filial"} keeps {"Filial", "Deposito"}.
    QStringList keys {key(stationName)};
    for (const QString &typed : names) {
        for (const QString &part : typed.split(u',')) {
            const QString name = part.trimmed();
            if (name.isEmpty() || keys.contains(key(name)))
                continue;
            keys.append(key(name));
            kept.append(name);
        }
    }
    return kept;
}

QString OfficeSettings::deskDisplayName() const
{
    const QString typed = deskName.trimmed();
    QString name = typed.isEmpty() ? QSysInfo::machineHostName() : typed;
    // A hand-written store may hold a line break: the station refuses names with one.
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    name = name.trimmed();
    // Example: "\tAna\n" becomes " Ana " and then "Ana"; a name of only control characters and
    // spaces becomes "mesa".
    if (name.isEmpty())
        name = QStringLiteral("mesa");
    // The longest name a request may carry.
    return name.left(64);
}

OfficeSettings OfficeSettings::load()
{
    QSettings store = ProgramStore::open();
    return load(store);
}

bool OfficeSettings::save() const
{
    QSettings store = ProgramStore::open();
    return save(store);
}

bool OfficeSettings::ensureInstallation()
{
    // The drawn id stays in this struct even when the store cannot be written, so a later call
    // returns true without trying to write again.
    if (!installation.isEmpty())
        return true;
    installation = CallMessage::newToken(16);
    QSettings store = ProgramStore::open();
    // Only this key is written, not the rest of the struct.
    store.setValue(QStringLiteral("Rede/Instalacao"), installation);
    return ProgramStore::syncOwnerOnly(store);
}

OfficeSettings OfficeSettings::load(QSettings &store)
{
    OfficeSettings s;
    store.beginGroup(QStringLiteral("Rede"));
    s.role = roleFrom(store.value(QStringLiteral("Papel")).toString());
    s.broker.host = store.value(QStringLiteral("Broker")).toString().trimmed();
    bool ok = false;
    const int port = store.value(QStringLiteral("Porta")).toInt(&ok);
    // A missing, non-numeric or out-of-range port leaves the broker's default port.
    if (ok && port >= 1 && port <= 65535)
        s.broker.port = port;
    // Only the text "5" selects version 5; anything else, a missing key included, means 3.1.1.
    s.broker.protocol = store.value(QStringLiteral("Protocolo")).toString() == QLatin1String("5")
        ? MqttSettings::Protocol::V5
        : MqttSettings::Protocol::V311;
    s.broker.username = store.value(QStringLiteral("Usuario")).toString();
    s.broker.password = store.value(QStringLiteral("Senha")).toString();
    s.broker.caFile = store.value(QStringLiteral("CA")).toString();
    s.broker.certFile = store.value(QStringLiteral("Certificado")).toString();
    s.broker.keyFile = store.value(QStringLiteral("Chave")).toString();
    s.prefix = store.value(QStringLiteral("Prefixo")).toString();
    s.stationName = store.value(QStringLiteral("Estacao")).toString();
    // A hand-written "Filial, Deposito" reads back as a list, and a single name as a text.
    const QVariant more = store.value(QStringLiteral("OutrasEstacoes"));
    // The list is checked against the station name just read, so names that match it are dropped
    // on load as well. A missing key gives {""}, whose one empty name is dropped, leaving no
    // further stations.
    s.moreStations = stationList(s.stationName,
        more.typeId() == QMetaType::QStringList ? more.toStringList() : QStringList {more.toString()});
    s.installation = store.value(QStringLiteral("Instalacao")).toString();
    // An invalid stored id is cleared, so ensureInstallation will draw a new one.
    if (!CallMessage::validToken(s.installation))
        s.installation.clear();
    // The current value is the default for a missing key, so an absent or out-of-range value keeps
    // 7 days.
    const int days = store.value(QStringLiteral("DiasNaEstacao"), s.journalDays).toInt(&ok);
    if (ok && days >= 1 && days <= 366)
        s.journalDays = days;
    s.deskName = store.value(QStringLiteral("NomeMesa")).toString();
    const int keep = store.value(QStringLiteral("RetornosDias"), s.callbackKeepDays).toInt(&ok);
    // Same rule as above: 1 to 3650 days are kept, anything else leaves 90.
    if (ok && keep >= 1 && keep <= MaxCallbackKeepDays)
        s.callbackKeepDays = keep;
    const QVariant lines = store.value(QStringLiteral("LinhasMesa"));
    // A hand-written "1-4,9" without quotes reads back as a list.
    s.deskLines
        = lines.typeId() == QMetaType::QStringList ? lines.toStringList().join(u',') : lines.toString();
    store.endGroup();
    return s;
}

bool OfficeSettings::save(QSettings &store) const
{
    store.beginGroup(QStringLiteral("Rede"));
    store.setValue(QStringLiteral("Papel"), roleText(role));
    store.setValue(QStringLiteral("Broker"), broker.host);
    store.setValue(QStringLiteral("Porta"), broker.port);
    store.setValue(QStringLiteral("Protocolo"),
        broker.protocol == MqttSettings::Protocol::V5 ? QStringLiteral("5") : QStringLiteral("3.1.1"));
    store.setValue(QStringLiteral("Usuario"), broker.username);
    store.setValue(QStringLiteral("Senha"), broker.password);
    store.setValue(QStringLiteral("CA"), broker.caFile);
    store.setValue(QStringLiteral("Certificado"), broker.certFile);
    store.setValue(QStringLiteral("Chave"), broker.keyFile);
    store.setValue(QStringLiteral("Prefixo"), prefix);
    store.setValue(QStringLiteral("Estacao"), stationName);
    // deskLines is stored as typed. Further stations are joined with ", ", which load splits back
    // on commas and trims.
    store.setValue(QStringLiteral("LinhasMesa"), deskLines);
    // Only when there are any: a store without them reads as it did before they existed.
    if (moreStations.isEmpty())
        store.remove(QStringLiteral("OutrasEstacoes"));
    else
        store.setValue(QStringLiteral("OutrasEstacoes"), moreStations.join(QStringLiteral(", ")));
    // An empty id is not written, so saving a struct without one keeps the id already in the
    // store.
    if (!installation.isEmpty())
        store.setValue(QStringLiteral("Instalacao"), installation);
    store.setValue(QStringLiteral("DiasNaEstacao"), journalDays);
    store.setValue(QStringLiteral("NomeMesa"), deskName);
    store.setValue(QStringLiteral("RetornosDias"), callbackKeepDays);
    store.endGroup();
    // The store holds the broker's password.
    return ProgramStore::syncOwnerOnly(store);
}
