/*
 * Reads and writes the call-alert settings in the "Avisos" group of the program's settings store.
 * Each load starts from a default-built struct and passes each field's default to value(), so a
 * missing key keeps its default and a duration out of range falls back to it. The overloads
 * without a store open one through ProgramStore and hand it to the QSettings overloads, which do
 * the work; save() ends with sync() so the values are written before it returns.
 */
#include "notify/NotifySettings.h"

#include "common/ProgramStore.h"

#include <QSettings>

namespace {

// A whole number of seconds within 1 s and an hour; anything else keeps the default.
int seconds(const QSettings &store, const QString &key, int fallback)
{
    bool ok = false;
    const int value = store.value(key).toInt(&ok);
    // A missing key or text such as "abc" fails toInt, and "0" or "7200" fail the range, so each
    // returns fallback; "30" gives 30.
    return ok && value >= 1 && value <= 3600 ? value : fallback;
}

} // namespace

NotifySettings NotifySettings::load()
{
    QSettings store = ProgramStore::open();
    return load(store);
}

void NotifySettings::save() const
{
    QSettings store = ProgramStore::open();
    save(store);
}

NotifySettings NotifySettings::load(QSettings &store)
{
    NotifySettings s;
    store.beginGroup(QStringLiteral("Avisos"));
    // Passing the current field as default keeps it when the key is absent; toBool then reads what
    // the store holds.
    s.templateMode = store.value(QStringLiteral("ModeloAtivo"), s.templateMode).toBool();
    s.addressTemplate = store.value(QStringLiteral("ModeloEndereco")).toString();
    s.commandLine = store.value(QStringLiteral("Comando")).toString();
    s.commandTimeoutSecs = seconds(store, QStringLiteral("ComandoLimite"), s.commandTimeoutSecs);
    s.notifyEnabled = store.value(QStringLiteral("Notificar"), s.notifyEnabled).toBool();
    s.notifyReceivedOnly = store.value(QStringLiteral("SoRecebidas"), s.notifyReceivedOnly).toBool();
    // A hand-written "1-4,9" without quotes reads back as a list.
    const QVariant lines = store.value(QStringLiteral("Linhas"));
    // An unquoted 1-4,9 reads back as the list ["1-4", "9"]; joining with ',' gives "1-4,9" again,
    // as a quoted value would read.
    s.notifyLines
        = lines.typeId() == QMetaType::QStringList ? lines.toStringList().join(u',') : lines.toString();
    s.notifySecs = seconds(store, QStringLiteral("Duracao"), s.notifySecs);
    s.openCardEachCall = store.value(QStringLiteral("FichaCadaChamada"), s.openCardEachCall).toBool();
    // The store belongs to the caller, so the group is closed before returning.
    store.endGroup();
    return s;
}

void NotifySettings::save(QSettings &store) const
{
    store.beginGroup(QStringLiteral("Avisos"));
    store.setValue(QStringLiteral("ModeloAtivo"), templateMode);
    store.setValue(QStringLiteral("ModeloEndereco"), addressTemplate);
    store.setValue(QStringLiteral("Comando"), commandLine);
    store.setValue(QStringLiteral("ComandoLimite"), commandTimeoutSecs);
    store.setValue(QStringLiteral("Notificar"), notifyEnabled);
    store.setValue(QStringLiteral("SoRecebidas"), notifyReceivedOnly);
    store.setValue(QStringLiteral("Linhas"), notifyLines);
    store.setValue(QStringLiteral("Duracao"), notifySecs);
    store.setValue(QStringLiteral("FichaCadaChamada"), openCardEachCall);
    store.endGroup();
    store.sync();
}
