#include "StationService.h"

#include "ServiceLog.h"
#include "StationMessages.h"

#include "app/AppMessages.h"
#include "callbacks/CallbackKeeper.h"
#include "calllog/CallEvent.h"
#include "notify/DesktopNotifier.h"
#include "office/OfficeDesk.h"
#include "phonebook/PhoneBookStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>

#include <optional>

namespace M = StationMessages;

namespace {

QString brokerStateText(int state)
{
    switch (MqttClient::State(state)) {
    case MqttClient::State::Disconnected:
        return M::BrokerDisconnected;
    case MqttClient::State::Connecting:
        return M::BrokerConnecting;
    case MqttClient::State::Connected:
        return M::BrokerConnected;
    }
    return QString::number(state);
}

QString callLine(const CallEvent &call)
{
    const QString number
        = call.record.number.trimmed().isEmpty() ? M::NoNumber : call.record.number.trimmed();
    const QString name
        = call.record.name.trimmed().isEmpty() ? QStringLiteral("-") : call.record.name.trimmed();
    QString text
        = (call.received() ? M::CallReceived : M::CallMade).arg(call.record.line.trimmed(), number, name);
    if (call.late)
        text += M::CallLate;
    return text;
}

} // namespace

StationService::StationService(const QString &appDir, QObject *parent)
    : QObject(parent)
    , m_state(appDir, m_clock, m_prompter, m_opener)
{
    // A service has no desktop session: a notification would go to whatever session bus the
    // environment names, or nowhere. The caller card and the notification belong to a desk.
    if (m_state.notifier)
        m_state.notifier->setBus(QDBusConnection(QStringLiteral("duvcid-estacao-sem-sessao")));
    logEvents();
    m_backupCheck.setInterval(10 * 60 * 1000);
    connect(&m_backupCheck, &QTimer::timeout, this, [this] { m_state.backUpPhoneBook(); });
}

StationService::~StationService()
{
    shutdown();
    m_state.phoneBook.setStoreNotice({});
}

void StationService::logEvents()
{
    ProgramState &s = m_state;
    connect(&s.callPipeline, &CallPipeline::delivered, this, [this](const CallEvent &call) {
        ServiceLog::line(callLine(call));
        // No one looks at the call list here; months of calls must not pile up in memory.
        if (m_state.callList.rowCount() > MaxListedCalls)
            m_state.callList.clear();
    });
    connect(
        &s, &ProgramState::destinationFailed, this, [](const QString &destination, const QString &reason) {
            ServiceLog::line(M::DestinationFailed.arg(destination, reason));
        });
    connect(&s, &ProgramState::logProblem, this, [](const QString &text) { ServiceLog::line(text); });
    connect(&s, &ProgramState::logRecovered, this, [] { ServiceLog::line(AppMessages::LogRecovered); });
    connect(&s, &ProgramState::alertProblem, this, [](const QString &text) { ServiceLog::line(text); });
    connect(&s, &ProgramState::deskProblem, this, [](const QString &text) { ServiceLog::line(text); });
    connect(&s, &ProgramState::deskNotice, this, [](const QString &text) { ServiceLog::line(text); });
    connect(&s.serial, &SerialLink::lost, this,
        [](const QString &why) { ServiceLog::line(M::PortLost.arg(why)); });
    connect(&s.serial, &SerialLink::restored, this,
        [](const QString &what) { ServiceLog::line(M::PortBack.arg(what)); });
    connect(&s.serial, &SerialLink::appeared, this,
        [](const QString &what) { ServiceLog::line(M::PortBack.arg(what)); });
    connect(&s, &ProgramState::officeStateChanged, this, [](int state, const QString &reason) {
        const QString text = brokerStateText(state);
        ServiceLog::line(
            reason.trimmed().isEmpty() ? M::BrokerState.arg(text) : M::BrokerStateWhy.arg(text, reason));
    });
    connect(&s, &ProgramState::officeNotice, this, [](bool, const QString &text) {
        if (!text.isEmpty())
            ServiceLog::line(M::OfficeProblem.arg(text));
    });
    connect(&s, &ProgramState::officeMessageDropped, this,
        [](int count, const QString &reason) { ServiceLog::line(M::OfficeDropped.arg(count).arg(reason)); });
    // Each kind of refusal at most once a minute, with its count so far.
    connect(&s, &ProgramState::callbackRefusal, this, [](const QString &text) { ServiceLog::line(text); });
    connect(&s.monitoring, &MonitoringStatus::changed, this, [this](bool recording) {
        m_systemd.status(
            recording ? M::StatusRecording : M::StatusNotRecording.arg(m_state.monitoring.bannerText()));
    });
    // The shared phone book's server lost or found (the notice also comes when another desk
    // changed the contacts: only a change of reachability is an event here). At start it is
    // being reached, and its first answer, or the lack of one, is told.
    auto available = std::make_shared<std::optional<bool>>();
    if (!s.phoneBook.storeConnecting())
        *available = s.phoneBook.storeAvailable();
    s.phoneBook.setStoreNotice([this, available] {
        if (!m_state.phoneBook.store().filePath().isEmpty() || m_state.phoneBook.storeConnecting())
            return;
        const bool now = m_state.phoneBook.storeAvailable();
        if (*available == now)
            return;
        *available = now;
        const QString where = m_state.phoneBook.store().location();
        ServiceLog::line(now ? M::PhoneBookServerUp.arg(where) : M::PhoneBookServerDown.arg(where));
    });
}

void StationService::start()
{
    ProgramState &s = m_state;
    ServiceLog::line(
        M::Started.arg(QDir::toNativeSeparators(s.AppDir), QCoreApplication::applicationVersion()));
    switch (s.officeRole()) {
    case OfficeSettings::Role::Alone:
        ServiceLog::line(M::Role.arg(M::RoleAlone));
        break;
    case OfficeSettings::Role::Station:
        ServiceLog::line(M::Role.arg(
            M::RoleStation.arg(s.office.stationName, s.office.broker.host).arg(s.office.broker.port)));
        break;
    case OfficeSettings::Role::Desk:
        ServiceLog::line(M::Role.arg(
            M::RoleDesk.arg(s.office.stationName, s.office.broker.host).arg(s.office.broker.port)));
        break;
    }
    // The main window's start-up, without what only draws: config.dvn (no screen fonts to check
    // the font against), the timers and the poll, the port, the device clock.
    s.loadSettings({});
    s.callList.clear();
    s.callList.setSortingEnabled(false);
    s.device.startTimers();
    s.openPort();
    s.device.setDeviceClock();
    s.followPort();
    // The day's phone-book copy; the autostart entry is the desktop program's, never touched here.
    s.backUpPhoneBook();
    m_backupCheck.start();
    if (const CallbackKeeper *keeper = s.callbackKeeper(); keeper && !keeper->errorString().isEmpty())
        ServiceLog::line(CallbackKeeperMessages::LoadFailed.arg(keeper->errorString()));
    if (s.isDesk() || s.serial.isOpen())
        ServiceLog::line(M::Ready);
    else
        ServiceLog::line(M::ReadyWithoutPort.arg(s.portSetup.Rodape().portProblem));
    m_systemd.ready(
        s.monitoring.recording() ? M::StatusRecording : M::StatusNotRecording.arg(s.monitoring.bannerText()));
}

void StationService::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_systemd.stopping();
    m_backupCheck.stop();
    m_state.closeDown();
    m_state.stopOffice();
    if (const CallbackKeeper *keeper = m_state.callbackKeeper(); keeper && keeper->refusedTotal() > 0) {
        QStringList counts;
        for (int kind = 0; kind < CallbackBook::RefusalKinds; ++kind)
            if (const int n = keeper->refused(CallbackBook::Refusal(kind)); n > 0)
                counts.append(QStringLiteral("%1: %2")
                                  .arg(CallbackKeeper::kindText(CallbackBook::Refusal(kind)))
                                  .arg(n));
        ServiceLog::line(M::CallbackRefusals.arg(counts.join(QStringLiteral(", "))));
    }
    ServiceLog::line(M::Stopped);
}
