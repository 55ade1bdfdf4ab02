#include "app/ProgramState.h"

ProgramState::ProgramState(QString appDir, Clock &clockRef, Prompter &prompterRef, UrlOpener &opener)
    : AppDir(std::move(appDir))
    , clock(clockRef)
    , prompter(prompterRef)
    , phoneBook(AppDir)
    , dailyLog(AppDir, clock)
    , serial()
    , device(settings, clock, prompter, opener, phoneBook.nameLookup(), AppDir, serial)
    , callLogLoader(callList, callLog, settings, prompter, phoneBook.nameLookup(), AppDir)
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
}

void ProgramState::Report(const CallLogRecord &call)
{
    callList.Report(call);
    dailyLog.append(call);
    Q_EMIT reported();
}
