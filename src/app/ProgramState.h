#pragma once

#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "calllog/CallLogState.h"
#include "calllog/CallPipeline.h"
#include "calllog/DailyLog.h"
#include "device/DeviceController.h"
#include "device/SerialLink.h"
#include "history/HistoryIndex.h"
#include "notify/CommandRunner.h"
#include "notify/NotifySettings.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/SharedFileDialogs.h"
#include "settings/LiveSettings.h"

#include <QString>

class Clock;
class DesktopNotifier;
class Prompter;
class UrlOpener;

// The program-wide state: one instance, owned by main and passed by reference. Each
// subsystem keeps its documented variables in its own part; this object builds them in the
// order they depend on each other and joins the live call path.
class ProgramState final : public QObject
{
    Q_OBJECT
public:
    ProgramState(QString appDir, Clock &clock, Prompter &prompter, UrlOpener &opener);

    const QString AppDir;
    Clock &clock;
    Prompter &prompter;
    UrlOpener &opener;

    LiveSettings settings;
    PhoneBook phoneBook;
    CallLogState callLog;
    FileDialogState dialogs;
    CallListModel callList;
    DailyLog dailyLog;
    SerialLink serial;
    DeviceController device;
    CallLogLoader callLogLoader;

    // pipeline glue: the call alerts and the history, handed each call after the list and the log.
    NotifySettings alerts;
    HistoryIndex history;
    CommandRunner commands;
    CallPipeline alertPipeline;
    DesktopNotifier *notifier = nullptr; // owned by alertPipeline

    // A live call: the row at the top of the call list, then the daily log and temp.txt, then
    // the history, the web address template, the notification and the command.
    void Report(const CallLogRecord &call);

Q_SIGNALS:
    // After Report: the window selects the new row and gives the list the focus.
    void reported();
    // The daily log could not be written (once per run of failures) and when it works again.
    void logProblem(const QString &message);
    void logRecovered();
    // pipeline glue: a call alert could not do its job (status bar text).
    void alertProblem(const QString &message);
    // The caller card of a number should open (setting "abrir a ficha a cada chamada").
    void callerCardRequested(const QString &number);
};
