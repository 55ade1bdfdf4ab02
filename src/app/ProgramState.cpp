#include "app/ProgramState.h"

#include "app/AppMessages.h"
#include "app/AutostartEntry.h"
#include "phonebook/PhoneBookBackup.h"
#include "phonebook/PhoneMessages.h"

#include "callbacks/CallbackBoard.h"
#include "callbacks/CallbackKeeper.h"
#include "calllog/CallListDestination.h"
#include "calllog/DailyLogDestination.h"
#include "common/Clock.h"
#include "common/ProgramDir.h"
#include "device/WebPageDestination.h"
#include "history/HistoryDestination.h"
#include "notify/CommandDestination.h"
#include "notify/DesktopNotifier.h"
#include "notify/WebTemplateDestination.h"
#include "office/CallerDetailsClient.h"
#include "office/OfficeDesk.h"
#include "office/OfficeDeskGroup.h"
#include "office/OfficeStation.h"
#include "phonebook/PhoneBookFile.h"
#include "phonedb/DatabasePhoneBookStore.h"
#include "phonedb/DatabaseSettings.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <algorithm>
#include <cstdio>

namespace {

// A desk's notification only for the lines it looks after; the other destinations see every call.
class LineFilteredDestination final : public CallDestination
{
public:
    LineFilteredDestination(std::unique_ptr<CallDestination> inner, LineSet lines)
        : m_inner(std::move(inner))
        , m_lines(lines)
    {
    }
    QString name() const override { return m_inner->name(); }
    bool deliver(const CallEvent &call) override
    {
        return !m_lines.contains(call.record.line.toInt()) || m_inner->deliver(call);
    }
    QString errorString() const override { return m_inner->errorString(); }

private:
    std::unique_ptr<CallDestination> m_inner;
    LineSet m_lines;
};

// phone.dat, or the office's database server when the settings say so (and name it fully).
std::unique_ptr<PhoneBookStore> openPhoneBookStore(const QString &appDir)
{
    const DatabaseSettings settings = DatabaseSettings::load();
    if (settings.usesServer() && settings.problem().isEmpty())
        return std::make_unique<DatabasePhoneBookStore>(settings.params);
    return std::make_unique<PhoneBookFile>(programFile(appDir, QStringLiteral("phone.dat")));
}

} // namespace

ProgramState::ProgramState(QString appDir, Clock &clockRef, Prompter &prompterRef, UrlOpener &opener)
    : AppDir(std::move(appDir))
    , clock(clockRef)
    , prompter(prompterRef)
    , opener(opener)
    , phoneBook(AppDir, openPhoneBookStore(AppDir))
    , dailyLog(AppDir, clock)
    , serial()
    , device(settings, clock, prompter, phoneBook.contactLookup(), AppDir, serial)
    , callLogLoader(callList, callLog, settings, prompter, phoneBook.nameLookup(), AppDir)
    , config(AppDir)
    , portSetup(serial, prompter, settings)
    , alerts(NotifySettings::load())
    , commands(AppDir, clock)
    , desk(DeskSettings::load())
    , office(OfficeSettings::load())
    , m_deskLines(LineSet::parse(office.deskLines))
{
    // The first call is answered from the last run's index.tmp: the server is not waited for.
    phoneBook.openAtStart();
    phoneBook.startIndex();
    // Read at each lookup and each paint, so a changed preference applies at once.
    phoneBook.followDeskSettings(&desk);
    callList.followDeskSettings(&desk);
    callLogLoader.setUncertainAnswer([this] { return phoneBook.lastLookupUncertain(); });
    connect(&serial, &SerialLink::received, &device, &DeviceController::receive);
    device.setUnreadInputCheck([this] { return serial.hasUnreadInput(); });
    // Years of daily logs take seconds to read: never before the first call can come.
    history.startLoad(AppDir, clock.now().date());
    assembleCallPipeline(opener);
    connect(&device, &DeviceController::callEvent, &callPipeline, &CallPipeline::deliver);
    connect(&callPipeline, &CallPipeline::delivered, this, &ProgramState::reported);
    connect(&callPipeline, &CallPipeline::destinationFailed, this, &ProgramState::destinationFailed);
    connect(&callPipeline, &CallPipeline::destinationFailed, this,
        [this](const QString &destination, const QString &reason) {
            // The daily log says so through logProblem, once per run of failures.
            if (destination != DailyLogDestination::Name)
                Q_EMIT alertProblem(destination + QStringLiteral(": ") + reason);
        });
    connect(&callPipeline, &CallPipeline::delivered, this, [this](const CallEvent &call) {
        if (alerts.openCardEachCall && call.received()
            && (!isDesk() || m_deskLines.contains(call.record.line.toInt())))
            Q_EMIT callerCardRequested(call.record.number);
    });
    connect(&commands, &CommandRunner::problem, this, &ProgramState::alertProblem);
    connect(&device, &DeviceController::frameWithoutNumber, this,
        [this](const CallEvent &frame) { m_webPage->deliver(frame); });
    connect(&device, &DeviceController::listRow, this, [this](const QStringList &texts) {
        CallListModel::Row row;
        for (int i = 0; i < CallListModel::ColumnCount && i < texts.size(); ++i)
            row[i] = texts[i];
        callList.insertTopRows({row});
    });
    connect(&dailyLog, &DailyLog::failed, this, &ProgramState::logProblem);
    connect(&dailyLog, &DailyLog::recovered, this, &ProgramState::logRecovered);

    if (m_station)
        connect(&device, &DeviceController::lineStateChanged, m_station, &OfficeStation::setLineState);
    if (officeRole() == OfficeSettings::Role::Desk) {
        device.setWithoutDevice(true);
        monitoring.setFromBroker(true);
        m_desk = std::make_unique<OfficeDeskGroup>(AppDir, office);
        // A call's lateness by the program's clock, as every other date here.
        m_desk->setNow([this] { return clock.now(); });
        connect(m_desk.get(), &OfficeDeskGroup::callReceived, &callPipeline, &CallPipeline::deliver);
        connect(m_desk.get(), &OfficeDeskGroup::lineStateChanged, &device, &DeviceController::showLineState);
        connect(m_desk.get(), &OfficeDeskGroup::messageDropped, this, &ProgramState::officeMessageDropped);
        connect(m_desk.get(), &OfficeDeskGroup::completenessChanged, this, &ProgramState::officeNotice);
        connect(m_desk.get(), &OfficeDeskGroup::lineStatesUnknown, this, &ProgramState::officeLinesUnknown);
        connect(m_desk.get(), &OfficeDeskGroup::stateChanged, this,
            [this](MqttClient::State state, const QString &reason) {
                Q_EMIT officeStateChanged(int(state), reason);
                followPort();
            });
        // The list is the first station's: branches keep lists of their own.
        OfficeDesk &first = m_desk->first();
        m_callbacks = std::make_unique<CallbackBoard>(first.client(), first.topics(),
            OfficeDesk::clientId(first.topics(), AppDir), office.deskDisplayName());
        m_details = std::make_unique<CallerDetailsClient>(first.client(), first.topics(),
            OfficeDesk::clientId(first.topics(), AppDir), [&first] { return first.followedInstallation(); });
    }
    if (m_station) {
        // The station's own copy is a desk of the list too, on the station's connection.
        m_callbacks = std::make_unique<CallbackBoard>(
            m_station->client(), m_station->topics(), m_station->clientId(), office.deskDisplayName());
        CallbackKeeper &keeper = m_station->callbacks();
        connect(&keeper, &CallbackKeeper::refusalLogged, this, &ProgramState::callbackRefusal);
        connect(&keeper, &CallbackKeeper::refusalsChanged, this, &ProgramState::callbackRefusalsChanged);
    }

    // Polls that went to a closed port say nothing about the device behind it (first, so the
    // port's return never shows their silence for a moment).
    connect(&serial, &SerialLink::restored, &device, &DeviceController::restartSilenceWatch);
    connect(&serial, &SerialLink::appeared, &device, &DeviceController::restartSilenceWatch);
    connect(&serial, &SerialLink::lost, &monitoring, &MonitoringStatus::portLost);
    connect(&serial, &SerialLink::restored, &monitoring, &MonitoringStatus::portWorks);
    connect(&serial, &SerialLink::appeared, &monitoring, &MonitoringStatus::portWorks);
    // The start's clock setting went nowhere: the device that came up late gets it now.
    connect(&serial, &SerialLink::appeared, &device, &DeviceController::setDeviceClock);
    connect(&device, &DeviceController::deviceSilentChanged, &monitoring, [this](bool silent) {
        if (silent)
            monitoring.deviceSilent(QStringLiteral("Com%1").arg(serial.commPort()));
        else
            monitoring.deviceAnswers();
    });
    // A program that runs all day from autostart: the session's log says when it stopped
    // recording and why, and when it recorded again.
    connect(&monitoring, &MonitoringStatus::changed, this, [this](bool recording) {
        const QString line = recording ? AppMessages::MonitoringResumedLog
                                       : AppMessages::MonitoringStoppedLog.arg(monitoring.bannerText());
        std::fprintf(stderr, "%s\n", qUtf8Printable(line));
        std::fflush(stderr);
    });
    m_backupCheck.setInterval(10 * 60 * 1000);
    connect(&m_backupCheck, &QTimer::timeout, this, [this] { backUpPhoneBook(); });
}

ProgramState::~ProgramState()
{
    stopOffice();
    // Before the connection it was built on, which the pipeline or the desk group owns.
    m_callbacks.reset();
    m_details.reset();
}

CallbackKeeper *ProgramState::callbackKeeper() const
{
    return m_station ? &m_station->callbacks() : nullptr;
}

QList<CallbackItem> ProgramState::callbacksOfNumber(const QString &number, int max) const
{
    return m_station ? m_station->callbacks().itemsOfNumber(number, max) : QList<CallbackItem>();
}

OfficeDesk *ProgramState::officeDesk() const
{
    return m_desk ? &m_desk->first() : nullptr;
}

OfficeSettings::Role ProgramState::officeRole() const
{
    return office.isNetworked() ? office.role : OfficeSettings::Role::Alone;
}

void ProgramState::startOffice()
{
    if (m_officeStarted)
        return;
    if (m_station) {
        QList<int> lines;
        for (int line = 1; line <= std::clamp(settings.lineCount(), 1, 40); ++line)
            lines.append(line);
        m_station->setLines(lines);
        m_officeStarted = true;
        m_station->start();
    } else if (m_desk) {
        m_officeStarted = true;
        m_desk->start();
    }
}

void ProgramState::closeDown()
{
    if (serial.isOpen())
        serial.close();
    phoneBook.GeraRef();
    backUpPhoneBook(true);
}

void ProgramState::stopOffice()
{
    if (!m_officeStarted)
        return;
    m_officeStarted = false;
    if (m_station)
        m_station->stop();
    if (m_desk)
        m_desk->stop();
}

void ProgramState::followPort()
{
    if (m_desk) {
        // A desk records calls while the broker is reachable.
        MqttClient &client = m_desk->first().client();
        if (client.state() == MqttClient::State::Connected)
            monitoring.portWorks();
        else
            monitoring.portLost(client.errorString());
        return;
    }
    if (serial.isOpen())
        monitoring.portWorks();
    else
        monitoring.portLost(portSetup.Rodape().portProblem);
}

RodapeTexts ProgramState::statusTexts() const
{
    if (!m_desk)
        return portSetup.Rodape();
    RodapeTexts texts;
    texts.settings = AppMessages::DeskBrokerPanel.arg(office.broker.host).arg(office.broker.port);
    if (office.moreStations.isEmpty()) {
        texts.model = AppMessages::DeskStationPanel.arg(m_desk->first().topics().station());
    } else {
        QStringList names;
        for (const auto &desk : m_desk->desks())
            names.append(desk->topics().station());
        texts.model = AppMessages::DeskStationsPanel.arg(names.join(QStringLiteral(", ")));
    }
    texts.recDir = settings.RecDir;
    return texts;
}

void ProgramState::applyDeskSettings()
{
    const QString program
        = m_autostartProgram.isEmpty() ? QCoreApplication::applicationFilePath() : m_autostartProgram;
    QString why;
    if (!AutostartEntry::apply(desk.startWithSystem, program, &why))
        Q_EMIT deskProblem(AppMessages::AutostartFailed.arg(AutostartEntry::path(), why));
    // A new or repaired folder gets its copy now, not tomorrow.
    m_backupTried = {};
    backUpPhoneBook();
    if (!m_backupCheck.isActive())
        m_backupCheck.start();
}

void ProgramState::backUpPhoneBook(bool atShutdown)
{
    const QDate today = clock.now().date();
    if (!atShutdown && m_backupTried == today)
        return;
    m_backupTried = today;
    const QString folder = desk.backupPath(AppDir);
    // A folder beside the program is the program's own to make; a pen drive or network folder
    // that is missing stays a failure the user is told about.
    if (!folder.isEmpty() && QDir::isRelativePath(desk.backupFolder.trimmed()))
        QDir().mkpath(folder);
    PhoneBookBackup backup(phoneBook.store());
    switch (backup.run(folder, desk.backupCopies, today, atShutdown)) {
    case PhoneBookBackup::Status::Written:
        if (!backup.leftOver().isEmpty())
            Q_EMIT deskProblem(PhoneBookMessages::DailyBackupOldKept.arg(
                folder, backup.leftOver().join(QStringLiteral(", "))));
        else
            Q_EMIT deskNotice(PhoneBookMessages::DailyBackupWritten.arg(backup.writtenPath()));
        break;
    case PhoneBookBackup::Status::Failed:
        Q_EMIT deskProblem(PhoneBookMessages::DailyBackupFailed.arg(folder, backup.errorString()));
        break;
    case PhoneBookBackup::Status::AlreadyDone:
    case PhoneBookBackup::Status::NoFolder:
        break;
    }
}

void ProgramState::savePreferences(const DeskSettings &newDesk, const NotifySettings &newAlerts)
{
    desk = newDesk;
    desk.save();
    // Only what the Preferences window edits: the template may hold unsaved settings-window edits.
    const auto takePreferences = [&newAlerts](NotifySettings &into) {
        into.notifyEnabled = newAlerts.notifyEnabled;
        into.notifyReceivedOnly = newAlerts.notifyReceivedOnly;
        into.notifyLines = newAlerts.notifyLines;
        into.notifySecs = newAlerts.notifySecs;
        into.openCardEachCall = newAlerts.openCardEachCall;
        into.commandLine = newAlerts.commandLine;
        into.commandTimeoutSecs = newAlerts.commandTimeoutSecs;
    };
    NotifySettings stored = NotifySettings::load();
    takePreferences(stored);
    stored.save();
    takePreferences(alerts);
    // The autostart entry and the day's phone-book copy follow the new choices at once.
    applyDeskSettings();
    deskSettingsChanged();
    Q_EMIT preferencesSaved();
}

void ProgramState::deskSettingsChanged()
{
    callList.deskSettingsChanged();
}

void ProgramState::loadSettings(const QStringList &fontFamilies)
{
    config.SETUP(settings, fontFamilies);
}

PortSetup::Serial1Outcome ProgramState::openPort()
{
    startOffice();
    if (isDesk())
        return PortSetup::Serial1Outcome::LeftClosed;
    return portSetup.Serial1();
}

void ProgramState::assembleCallPipeline(UrlOpener &opener)
{
    // One line per destination, in the order a call reaches them.
    callPipeline.add(std::make_unique<CallListDestination>(callList));
    callPipeline.add(std::make_unique<DailyLogDestination>(dailyLog));
    // Listed and logged here first, so a broker that is down never costs the station a call.
    if (officeRole() == OfficeSettings::Role::Station) {
        // Drawn once and kept; without it kept, the station still gets one for this run.
        OfficeSettings stationSettings = office;
        stationSettings.ensureInstallation();
        auto station = std::make_unique<OfficeStation>(
            AppDir, stationSettings, QList<int> {}, QCoreApplication::applicationVersion());
        m_station = station.get();
        // Desks ask about a caller: the station's phone book has the notes.
        m_station->setContactLookup([this](const QString &number) {
            const ContactMatch match = phoneBook.findContact(number);
            if (match.record <= 0)
                return DetailsContact {};
            const PhoneRecord record = phoneBook.readRecord(match.record);
            QString notes = record[PhoneRecord::Obs];
            notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            return DetailsContact {record[PhoneRecord::Nome], notes};
        });
        connect(m_station, &OfficeStation::stateChanged, this,
            [this](MqttClient::State state, const QString &reason) {
                Q_EMIT officeStateChanged(int(state), reason);
            });
        connect(m_station, &OfficeStation::conflictChanged, this,
            [this](const QString &text) { Q_EMIT officeNotice(!text.isEmpty(), text); });
        callPipeline.add(std::move(station));
    }
    auto webPage = std::make_unique<WebPageDestination>(settings, opener);
    m_webPage = webPage.get();
    callPipeline.add(std::move(webPage));
    callPipeline.add(std::make_unique<HistoryDestination>(history));
    callPipeline.add(std::make_unique<WebTemplateDestination>(alerts, opener));
    auto desktop = std::make_unique<DesktopNotifier>(alerts, QDBusConnection::sessionBus());
    notifier = desktop.get();
    notifier->followDeskSettings(&desk);
    if (isDesk() && !m_deskLines.all())
        callPipeline.add(std::make_unique<LineFilteredDestination>(std::move(desktop), m_deskLines));
    else
        callPipeline.add(std::move(desktop));
    callPipeline.add(std::make_unique<CommandDestination>(alerts, commands));
}
