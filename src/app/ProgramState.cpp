#include "app/ProgramState.h"

#include "common/Clock.h"
#include "history/HistoryDestination.h"
#include "notify/CallerContact.h"
#include "notify/CommandDestination.h"
#include "notify/DesktopNotifier.h"
#include "notify/WebTemplateDestination.h"

#include <QDBusConnection>

ProgramState::ProgramState(QString appDir, Clock &clockRef, Prompter &prompterRef, UrlOpener &opener)
    : AppDir(std::move(appDir))
    , clock(clockRef)
    , prompter(prompterRef)
    , opener(opener)
    , phoneBook(AppDir)
    , dailyLog(AppDir, clock)
    , serial()
    , device(settings, clock, prompter, opener, phoneBook.nameLookup(), AppDir, serial)
    , callLogLoader(callList, callLog, settings, prompter, phoneBook.nameLookup(), AppDir)
    , alerts(NotifySettings::load())
    , commands(AppDir, clock)
{
    phoneBook.open();
    phoneBook.startIndex();
    connect(&serial, &SerialLink::received, &device, &DeviceController::receive);
    device.setUnreadInputCheck([this] { return serial.hasUnreadInput(); });
    connect(&device, &DeviceController::callEvent, this, &ProgramState::Report);
    connect(&device, &DeviceController::listRow, this, [this](const QStringList &texts) {
        CallListModel::Row row;
        for (int i = 0; i < CallListModel::ColumnCount && i < texts.size(); ++i)
            row[i] = texts[i];
        callList.insertTopRows({row});
    });
    connect(&dailyLog, &DailyLog::failed, this, &ProgramState::logProblem);
    connect(&dailyLog, &DailyLog::recovered, this, &ProgramState::logRecovered);

    // pipeline glue
    history.load(AppDir, clock.now().date());
    alertPipeline.add(std::make_unique<HistoryDestination>(history));
    alertPipeline.add(std::make_unique<WebTemplateDestination>(alerts, opener));
    auto desktop = std::make_unique<DesktopNotifier>(alerts, QDBusConnection::sessionBus());
    notifier = desktop.get();
    alertPipeline.add(std::move(desktop));
    alertPipeline.add(std::make_unique<CommandDestination>(alerts, commands));
    connect(&commands, &CommandRunner::problem, this, &ProgramState::alertProblem);
    connect(&alertPipeline, &CallPipeline::destinationFailed, this,
        [this](const QString &destination, const QString &reason) {
            Q_EMIT alertProblem(destination + QStringLiteral(": ") + reason);
        });
}

void ProgramState::Report(const CallLogRecord &call)
{
    callList.Report(call);
    dailyLog.append(call);
    Q_EMIT reported();

    // pipeline glue
    CallEvent event;
    event.record = call;
    event.phoneRecord = call.name == u"-" ? 0 : CallerContact::find(phoneBook, call.number).record;
    event.frameCopy = device.state().FrameCopy;
    event.when = clock.now();
    alertPipeline.deliver(event);
    if (alerts.openCardEachCall && event.received())
        Q_EMIT callerCardRequested(call.number);
}
