#pragma once

#include "calllog/CallEvent.h"
#include "common/ContactLookup.h"
#include "device/ClockSequence.h"
#include "device/DownloadSession.h"
#include "device/FrameDispatcher.h"
#include "device/LinePanelState.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class Clock;
class DeviceOutput;
class Prompter;
struct LiveSettings;

// Program-wide state of the device link, under the names the rest of the program knows.
struct DeviceState {
    QString DeviceVersion; // last "V" frame, whole
    QString CallLine; // last call's line number
    QString CallNumber; // last call's number
    QString CallLocal; // its last 8 characters, when longer than 8
    QString CallPrefix; // the characters in front of them
    int LinkActivity = 0; // 0 idle, 1 sent, 2 received; lowered by the display tick
    int DownloadProgress = 1;
    int NoiseFramesDropped = 0; // call frames made of line noise, dropped since the start
};

// The device side of the main window: the reads of the port handed to the frame dispatcher,
// what its events mean (calls, line panel, parameters, erase, the download session), the
// poll, the erase and parameter commands and the clock-setting sequence.
// Everything the window shows comes out as signals (direct connections keep their order);
// messages raised by device traffic go through Prompter::notify, which never blocks.
class DeviceController final : public QObject
{
    Q_OBJECT
public:
    // The buffer is emptied before a character that would make it longer than this.
    static constexpr int RxBufferLimit = FrameDispatcher::BufferLimit;
    // An unfinished frame is dropped after this much silence on the line.
    static constexpr int DefaultFrameGapMs = 1000;
    // The poll "h" goes out after this much quiet on the line.
    static constexpr int PollMs = 2000;
    // A device that leaves this many polls in a row without a byte is not answering.
    static constexpr int UnansweredPollLimit = 3;
    // "Testar comunicação" waits this long for the parameters frame.
    static constexpr int ParamsAnswerMs = 5000;

    DeviceController(LiveSettings &settings, Clock &clock, Prompter &prompter, ContactLookup lookup,
        QString appDir, DeviceOutput &output, QObject *parent = nullptr);

    DeviceState &state() { return m_state; }
    const DeviceState &state() const { return m_state; }
    const LinePanelState &linePanel() const { return m_panel; }
    // A line state that came from the station over the office network (a desk has no device):
    // the panel follows it as it follows the device's own frames.
    void showLineState(int line, bool busy);
    int ClockStep() const { return m_clockSequence.ClockStep; }
    // A desk of the office network has no device: nothing is ever sent (no poll, no clock
    // sequence, no commands), so no menu or notice claims an exchange that never happened.
    void setWithoutDevice(bool without) { m_withoutDevice = without; }
    bool withoutDevice() const { return m_withoutDevice; }
    void setFrameGapMs(int ms) { m_frameGapMs = ms; }
    // Tells whether bytes are waiting on the port that have not been read yet. Time since the
    // last read is no silence while the program was too busy to read: then nothing is dropped.
    void setUnreadInputCheck(std::function<bool()> check) { m_unreadInput = std::move(check); }
    void setPollMs(int ms) { m_pollMs = ms; }
    void setParamsAnswerMs(int ms) { m_paramsWatch.setInterval(ms); }

    // The device polled with "h" ("Norvi CID T") has let UnansweredPollLimit polls in a row
    // pass without a byte; cleared by the next byte.
    bool deviceSilent() const { return m_silent; }
    // The port was (re)opened: the polls that went nowhere meanwhile say nothing about the device.
    void restartSilenceWatch();

    QTimer &Timer1() { return m_timer1; }
    QTimer &Timer3() { return m_timer3; }
    QTimer &TimerDown() { return m_download.watchdog(); }
    QTimer &TimerREC() { return m_timerREC; }
    QTimer &ParamsWatch() { return m_paramsWatch; }

    // Start-up: sets the timers as the window's start does (TimerREC on when the configuration
    // code at start is not "FFFFFFFFFF"), empties the buffer and starts the poll.
    void startTimers();

    // Bytes from the port (connect SerialLink::received here); each is one communication event.
    void receive(const QByteArray &bytes);
    // One byte as its own communication event.
    void receiveByte(char byte) { receive(QByteArray::fromRawData(&byte, 1)); }
    // Text received that no frame has taken yet (bounded by RxBufferLimit).
    const QString &receiveBuffer() const { return m_dispatcher.buffer(); }
    // A memory download's records are arriving.
    bool downloading() const { return m_dispatcher.downloading(); }
    QString downloadFileName() const { return m_download.targetFile(); }

    // Timer1's tick: the next step of the clock-setting sequence.
    void stepClockSequence();
    // Timer3's tick: the line-state poll ("h") and the silence count.
    void pollDevice();
    // TimerDown's tick: a download that stopped sending is given up.
    void downloadWatchdogExpired();
    // The parameters frame asked for by requestParameters did not come in time.
    void ParamsWatch_Timer();

    // The device menu: ask for the parameters ("l"), download the call memory ("b", after the
    // user's yes), erase it ("d", after the user's yes).
    void requestParameters();
    void startDownload();
    void eraseMemory();
    // The cancel button beside the progress bar: a download asked for or under way is given
    // up at once, with the watchdog's clean-up (file dropped, calls read again).
    void cancelDownload();
    // A download was asked for and has neither ended nor been given up.
    bool downloadPending() const { return m_dispatcher.downloadRequested() || m_dispatcher.downloading(); }
    // Starts the clock-setting sequence (at start, from the menu, after a download). Ignored
    // while a download runs: its bytes would fall between the download's records.
    void setDeviceClock();
    // The settings window's Save: only the settings command ("j", lines, block time).
    void startSettingsCommand();
    // The settings window's port change: the sequence stops where it is (ClockStep 1, Timer1
    // off) and TimerREC goes off with it, as that step of the settings window has it.
    void stopClockSequence();

signals:
    // A live call, with the contact found for its number: ProgramState hands it to the call
    // pipeline (the list, the daily log, the web page, ...).
    void callEvent(const CallEvent &call);
    // A call frame without a number: no call to list or log, but the web page still sees a
    // received one.
    void frameWithoutNumber(const CallEvent &frame);
    // Eight texts for a row at the top of the call list (parameters, erase in progress).
    void listRow(const QStringList &texts);
    // Line 1..40 shown (busy) or hidden.
    void lineStateChanged(int line, bool shown);
    void downloadProgress(int value);
    void downloadProgressVisible(bool visible);
    // Hourglass on (true) and back to the arrow (false); always balanced.
    void busyCursor(bool on);
    // The menu entry Relogio.
    void clockMenuVisible(bool visible);
    // Every communication event: the window re-arms its 20 ms display timer.
    void serialActivity();
    // A download file was put in place (full path) with this many calls.
    void downloadSaved(const QString &path);
    void downloadCounted(const QString &path, int calls);
    // The user cancelled the download (cancelDownload).
    void downloadCancelled();
    // The clock-setting sequence sent the device this date and time ("dd/MM hh:mm"); the
    // device does not acknowledge it, so this says only what was sent.
    void clockSet(const QString &dayAndTime);
    // The device sent bytes after the clock setting above: it is there and listening.
    void clockAnswered(const QString &dayAndTime);
    // The polled device stopped answering (true) or answers again (false).
    void deviceSilentChanged(bool silent);

private:
    void handle(const DeviceEvent &event);
    void onTimer3();
    void onFrameGap();
    // The timers are not restarted for every read: a tick that comes before the line has been
    // quiet for quietMs starts the timer again for the rest and returns true.
    bool waitForQuiet(QTimer &timer, int quietMs);
    void callFrame(const DeviceEvent &event);
    void DecodeGFrame(const QString &frame);
    void onDownloadFinished();
    void onDownloadTimedOut();
    void send(const QByteArray &bytes);
    void setBusy(bool on);
    void setSilent(bool silent);

    LiveSettings &m_settings;
    Clock &m_clock;
    Prompter &m_prompter;
    ContactLookup m_lookup;
    QString m_appDir;
    DeviceOutput &m_output;
    DeviceState m_state;
    LinePanelState m_panel;
    ClockSequence m_clockSequence;
    FrameDispatcher m_dispatcher;
    DownloadSession m_download;
    QList<DeviceEvent> m_events;
    // A settings command asked for during a download waits for its end: the clock sequence
    // after a finished download carries it, a failed one sends it on its own.
    bool m_settingsCommandWaiting = false;
    bool m_withoutDevice = false;
    bool m_busy = false;
    bool m_dispatching = false;
    int m_frameGapMs = DefaultFrameGapMs;
    QTimer m_frameGap;
    std::function<bool()> m_unreadInput;
    int m_pollMs = PollMs;
    QElapsedTimer m_sinceStart; // the time of each read, for the dispatcher
    QByteArray m_held;

    QTimer m_timer1;
    QTimer m_timer3;
    QTimer m_timerREC;

    // Polls sent since the last byte from the device.
    int m_unansweredPolls = 0;
    bool m_silent = false;
    // The date and time of the last clock setting until the device sends something.
    QString m_clockUnanswered;
    QTimer m_paramsWatch;
};
