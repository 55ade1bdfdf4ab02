#pragma once

#include "app/MonitoringStatus.h"
#include "calllog/CallListModel.h"
#include "calllog/CallLogLoader.h"
#include "calllog/CallLogState.h"
#include "calllog/CallPipeline.h"
#include "calllog/DailyLog.h"
#include "common/LineSet.h"
#include "device/DeviceController.h"
#include "device/SerialLink.h"
#include "history/HistoryIndex.h"
#include "notify/CommandRunner.h"
#include "notify/NotifySettings.h"
#include "office/OfficeSettings.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/SharedFileDialogs.h"
#include "settings/ConfigFile.h"
#include "settings/DeskSettings.h"
#include "settings/LiveSettings.h"
#include "settings/PortSetup.h"

#include <QDate>
#include <QString>
#include <QTimer>
#include <memory>

class CallbackBoard;
class CallbackKeeper;
class CallerDetailsClient;
struct CallbackItem;
class Clock;
class OfficeDesk;
class OfficeDeskGroup;
class OfficeStation;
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
    ~ProgramState() override;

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
    // The office network (DuvCid.conf, group "Rede"), read once at start. Alone, or without a
    // broker host, nothing below exists and the program is a single PC.
    const OfficeSettings office;
    OfficeSettings::Role officeRole() const;
    bool isDesk() const { return officeRole() == OfficeSettings::Role::Desk; }
    OfficeStation *officeStation() const { return m_station; } // owned by callPipeline
    // The first station's desk, and every station's a desk follows.
    OfficeDesk *officeDesk() const;
    OfficeDeskGroup *officeDesks() const { return m_desk.get(); }
    // The office's callback list as this copy shows it and asks for changes: on the station's
    // connection (station) or the first station's (desk), under this copy's client id and
    // deskDisplayName(). nullptr when alone.
    CallbackBoard *callbacks() const { return m_callbacks.get(); }
    // The station's keeper of the list; nullptr on a desk or alone.
    CallbackKeeper *callbackKeeper() const;
    // Every callback of a number the station keeps, the months' files included, the last asked
    // first, at most max (all when max < 0): for the caller card's history. Empty on a desk
    // (it asks the station: the caller-details answer's "callbacks") and alone.
    QList<CallbackItem> callbacksOfNumber(const QString &number, int max = -1) const;
    // A desk's questions to the first station about a caller (its archived callbacks among the
    // answer); nullptr on a station and alone.
    CallerDetailsClient *callerDetails() const { return m_details.get(); }
    // Connects to the broker as station or desk (openPort does it); nothing when alone.
    void startOffice();
    void stopOffice();
    // Whether calls are being recorded (the serial port works); the tray and the banner follow it.
    MonitoringStatus monitoring;
    // After desk was changed: what is on screen follows it (the lookups read it themselves).
    void deskSettingsChanged();

    // Start-up, step by step as the main window runs them: config.dvn into the live settings
    // (created when missing), then the serial port opened from its settings store.
    void loadSettings(const QStringList &fontFamilies);
    // The Preferences window's Save: both stores written, the copies here replaced, then
    // preferencesSaved(). The web address template is the settings window's and stays as it is.
    void savePreferences(const DeskSettings &newDesk, const NotifySettings &newAlerts);
    // A desk has no device: no serial port is opened (LeftClosed) and the broker takes its place.
    PortSetup::Serial1Outcome openPort();
    // Monitoring follows the port as it is now (after the start's open, the settings window).
    void followPort();
    // The status bar's port panels: the serial port, or on a desk the broker and the station it
    // listens to (a desk has no port, so no port problem either).
    RodapeTexts statusTexts() const;

    // What must happen when the desk preferences change (and once at start): the autostart
    // entry written or removed, the phone-book backup of the day checked.
    void applyDeskSettings();
    // The day's phone-book copy: at the first start of a day (also when the program runs
    // past midnight) unless it is there, and replaced at shutdown. A failure is reported
    // through deskProblem and not tried again before the next day, except at shutdown.
    void backUpPhoneBook(bool atShutdown = false);
    // The end of a run for the program folder: the port closed, the index written, the day's
    // copy of the phone book made.
    void closeDown();
    // The program file the autostart entry starts; the running executable by default.
    void setAutostartProgram(const QString &program) { m_autostartProgram = program; }

Q_SIGNALS:
    // desk and alerts hold what the user saved in the Preferences window.
    void preferencesSaved();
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
    // A desk preference could not be carried out (status bar), or was (a passing status text).
    void deskProblem(const QString &message);
    void deskNotice(const QString &message);
    // The broker connection of a station or desk: MqttClient::State as an int (0 disconnected,
    // 1 connecting, 2 connected) and the Portuguese reason for the status bar.
    void officeStateChanged(int state, const QString &reason);
    // A desk dropped a message that was not a call or line state; the count so far and why.
    void officeMessageDropped(int count, const QString &reason);
    // Something about the office the user must know until it is over: a desk missing calls of its
    // station, a second station of the same name (problem true); problem false with the text that
    // says it is over, or an empty text.
    void officeNotice(bool problem, const QString &text);
    // A desk's station went away (true) or came back: its lines' states are unknown meanwhile.
    void officeLinesUnknown(bool unknown);
    // The station refused desks' callback requests: a log line (at most one per kind a minute)
    // and the count so far, for the status bar and the service log.
    void callbackRefusal(const QString &text);
    void callbackRefusalsChanged(int total);

private:
    void assembleCallPipeline(UrlOpener &opener);

    WebPageDestination *m_webPage = nullptr;
    OfficeStation *m_station = nullptr;
    std::unique_ptr<OfficeDeskGroup> m_desk;
    std::unique_ptr<CallbackBoard> m_callbacks;
    std::unique_ptr<CallerDetailsClient> m_details;
    // The lines whose calls pop a desk's caller card and notification.
    LineSet m_deskLines;
    bool m_officeStarted = false;
    QString m_autostartProgram;
    QDate m_backupTried; // the day of the last backup attempt at start or by the day's check
    QTimer m_backupCheck; // notices a new day while the program runs
};
