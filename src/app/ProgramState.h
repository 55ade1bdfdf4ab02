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
#include "settings/ConfigFile.h"
#include "settings/DeskSettings.h"
#include "settings/LiveSettings.h"
#include "settings/PortSetup.h"

#include <QString>

class Clock;
class DesktopNotifier;
class Prompter;
class UrlOpener;
class WebPageDestination;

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
    // Where each live call goes, in order (assembleCallPipeline).
    CallPipeline callPipeline;
    // config.dvn and the serial port's settings store; the settings window edits them.
    ConfigFile config;
    PortSetup portSetup;
    // The call alerts and the history; their destinations follow the web page in the pipeline.
    NotifySettings alerts;
    HistoryIndex history;
    CommandRunner commands;
    DesktopNotifier *notifier = nullptr; // owned by callPipeline
    // The attendant's preferences (DuvCid.conf, group "Balcao").
    DeskSettings desk;
    // After desk was changed: what is on screen follows it (the lookups read it themselves).
    void deskSettingsChanged();

    // Start-up, step by step as the main window runs them: config.dvn into the live settings
    // (created when missing), then the serial port opened from its settings store.
    void loadSettings(const QStringList &fontFamilies);
    PortSetup::Serial1Outcome openPort();

Q_SIGNALS:
    // A live call reached every destination: the window selects the new row and gives the
    // list the focus.
    void reported();
    // A destination could not take a call (the daily log also says so through logProblem).
    void destinationFailed(const QString &destination, const QString &reason);
    // The daily log could not be written (once per run of failures) and when it works again.
    void logProblem(const QString &message);
    void logRecovered();
    // A call alert could not do its job (status bar text).
    void alertProblem(const QString &message);
    // The caller card of a number should open (setting "abrir a ficha a cada chamada").
    void callerCardRequested(const QString &number);

private:
    void assembleCallPipeline(UrlOpener &opener);

    WebPageDestination *m_webPage = nullptr;
};
