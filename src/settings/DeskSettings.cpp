/*
 * Reads and writes the desk preferences in the "Balcao" group of the settings store. load() and
 * save() open the program's store through ProgramStore and hand it to the QSettings overloads,
 * which do the work. Loading starts from the struct's defaults. Each flag keeps its default only
 * when its key is absent, while the close action and the copy count get their own checks.
 */
#include "settings/DeskSettings.h"

#include "common/ProgramStore.h"

#include <QDir>
#include <QSettings>

namespace {

// The stored words, so the file reads the same in any language build.
DeskSettings::CloseAction closeActionFrom(const QString &text)
{
    if (text == QLatin1String("bandeja"))
        return DeskSettings::CloseAction::MinimizeToTray;
    if (text == QLatin1String("sair"))
        return DeskSettings::CloseAction::Quit;
    // Any other text gives Ask, including the empty text of an absent key.
    return DeskSettings::CloseAction::Ask;
}

QString closeActionText(DeskSettings::CloseAction action)
{
    switch (action) {
    case DeskSettings::CloseAction::MinimizeToTray:
        return QStringLiteral("bandeja");
    case DeskSettings::CloseAction::Quit:
        return QStringLiteral("sair");
    case DeskSettings::CloseAction::Ask:
        break;
    }
    // Ask is written as "perguntar"; read back, it matches neither word and gives Ask again.
    return QStringLiteral("perguntar");
}

} // namespace

QString DeskSettings::backupPath(const QString &appDir) const
{
    const QString folder = backupFolder.trimmed();
    // An empty folder stays empty, meaning no backup, and an absolute one is used as it is;
    // "copias" with appDir "/opt/app" gives "/opt/app/copias".
    if (folder.isEmpty() || QDir::isAbsolutePath(folder))
        return folder;
    return QDir(appDir).filePath(folder);
}

DeskSettings DeskSettings::load()
{
    QSettings store = ProgramStore::open();
    return load(store);
}

void DeskSettings::save() const
{
    QSettings store = ProgramStore::open();
    save(store);
}

DeskSettings DeskSettings::load(QSettings &store)
{
    DeskSettings s;
    store.beginGroup(QStringLiteral("Balcao"));
    s.formatNumbers = store.value(QStringLiteral("FormatarNumeros"), s.formatNumbers).toBool();
    s.compareAreaCode = store.value(QStringLiteral("CompararDDD"), s.compareAreaCode).toBool();
    // Passed no default, an absent key reads as empty text and so gives Ask.
    s.closeAction = closeActionFrom(store.value(QStringLiteral("AoFechar")).toString());
    // Absent only where the preferences were never saved: the default folder. An empty value
    // is the user's choice of no backup and stays so.
    s.backupFolder = store.value(QStringLiteral("CopiaAgendaPasta"), s.backupFolder).toString();
    bool ok = false;
    const int copies = store.value(QStringLiteral("CopiaAgendaManter")).toInt(&ok);
    // A non-number, or a count such as 0 or 400 outside 1..366, keeps the default of 7.
    if (ok && copies >= 1 && copies <= 366)
        s.backupCopies = copies;
    s.startWithSystem = store.value(QStringLiteral("IniciarComSistema"), s.startWithSystem).toBool();
    s.todayCallsAtStart = store.value(QStringLiteral("ChamadasDeHojeAoAbrir"), s.todayCallsAtStart).toBool();
    store.endGroup();
    return s;
}

void DeskSettings::save(QSettings &store) const
{
    store.beginGroup(QStringLiteral("Balcao"));
    store.setValue(QStringLiteral("FormatarNumeros"), formatNumbers);
    store.setValue(QStringLiteral("CompararDDD"), compareAreaCode);
    store.setValue(QStringLiteral("AoFechar"), closeActionText(closeAction));
    store.setValue(QStringLiteral("CopiaAgendaPasta"), backupFolder);
    store.setValue(QStringLiteral("CopiaAgendaManter"), backupCopies);
    store.setValue(QStringLiteral("IniciarComSistema"), startWithSystem);
    store.setValue(QStringLiteral("ChamadasDeHojeAoAbrir"), todayCallsAtStart);
    store.endGroup();
    // Flushes to the store at once, for a store passed in by a caller as well as the one save()
    // opens.
    store.sync();
}
