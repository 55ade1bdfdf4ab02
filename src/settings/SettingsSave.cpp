// The settings window's Save, without the window: the order of the writes and what each
// failure leaves stored.
#include "settings/SettingsSave.h"

#include "common/ProgramStore.h"
#include "common/Prompter.h"
#include "settings/ConfigFile.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"
#include "settings/PortSetup.h"

#include <QDir>

SettingsSave::SettingsSave(
    LiveSettings &settings, ConfigFile &config, PortSetup &portSetup, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_config(config)
    , m_portSetup(portSetup)
    , m_prompter(prompter)
{
}

SettingsSave::Outcome SettingsSave::save(const PortChoice &choice)
{
    namespace M = SettingsSaveMessages;
    GetCor(m_settings);
    emit appearanceChanged();

    if (m_settings.PortFailed == 9)
        m_prompter.warn(M::MustRestart);

    // DuvCid.conf takes the template and the port of the same save after config.dvn: a store
    // that cannot take them stops the save before anything is written.
    if (const QSettings store = ProgramStore::open(); !store.isWritable()) {
        m_prompter.warn(M::StoreSaveFailed.arg(QDir::toNativeSeparators(store.fileName())));
        return Outcome::StoreRefused;
    }
    if (!m_config.SaveCFG(m_settings)) {
        // Nothing else is stored either, so Save can be tried again once the cause is mended;
        // the choices act until the program ends.
        m_prompter.warn(M::SaveFailed.arg(m_config.errorString()));
        return Outcome::ConfigRefused;
    }
    // The template is stored only once config.dvn is, never on its own.
    emit webTemplateSaveRequested();
    emit saved();
    if (m_settings.modelTalks())
        emit clockSettingsRequested();

    // PortSetup shows its own refusal; config.dvn stays written.
    if (m_portSetup.savePort(choice.port, FixedSpeed, choice.parity, FixedDataBits, choice.stopBits)
        != PortSetup::SaveOutcome::Saved)
        return Outcome::PortRefused;
    emit rodapeRequested();
    emit finished();
    m_prompter.warn(PortMessages::Restart);
    return Outcome::Saved;
}
