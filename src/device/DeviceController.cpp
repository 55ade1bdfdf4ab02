#include "device/DeviceController.h"

#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/TimeStamps.h"
#include "device/DeviceMessages.h"
#include "device/DeviceOutput.h"
#include "device/ParamsFrame.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

namespace {

const QString NoAuxCode = QStringLiteral("FFFFFFFFFF");

} // namespace

DeviceController::DeviceController(LiveSettings &settings, Clock &clock, Prompter &prompter,
    ContactLookup lookup, QString appDir, DeviceOutput &output, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_prompter(prompter)
    , m_lookup(std::move(lookup))
    , m_appDir(std::move(appDir))
    , m_output(output)
    , m_download(clock, prompter, m_appDir)
{
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer3.setObjectName(QStringLiteral("Timer3"));
    m_timerREC.setObjectName(QStringLiteral("TimerREC"));
    m_timer1.setInterval(5);
    m_timer3.setInterval(m_pollMs);
    m_timerREC.setInterval(250);
    m_sinceStart.start();
    connect(&m_timer1, &QTimer::timeout, this, &DeviceController::stepClockSequence);
    connect(&m_timer3, &QTimer::timeout, this, &DeviceController::onTimer3);
    m_frameGap.setSingleShot(true);
    connect(&m_frameGap, &QTimer::timeout, this, &DeviceController::onFrameGap);
    m_paramsWatch.setObjectName(QStringLiteral("ParamsWatch"));
    m_paramsWatch.setSingleShot(true);
    m_paramsWatch.setInterval(ParamsAnswerMs);
    connect(&m_paramsWatch, &QTimer::timeout, this, &DeviceController::ParamsWatch_Timer);
    // TimerREC has no tick of its own: its running state is the switch that turns the line panel off.

    connect(&m_download, &DownloadSession::busy, this, &DeviceController::setBusy);
    connect(&m_download, &DownloadSession::progressChanged, this, [this](int value) {
        m_state.DownloadProgress = value;
        emit downloadProgress(value);
    });
    connect(&m_download, &DownloadSession::progressVisible, this, &DeviceController::downloadProgressVisible);
    connect(&m_download, &DownloadSession::saved, this, &DeviceController::downloadSaved);
    connect(&m_download, &DownloadSession::saved, this,
        [this](const QString &path) { emit downloadCounted(path, m_download.savedCount()); });
    connect(&m_download, &DownloadSession::cancelled, this, [this] {
        onDownloadTimedOut();
        emit downloadCancelled();
    });
    connect(&m_download, &DownloadSession::finished, this, &DeviceController::onDownloadFinished);
    connect(&m_download, &DownloadSession::timedOut, this, &DeviceController::onDownloadTimedOut);
}

void DeviceController::startTimers()
{
    m_download.resetWatchdog();
    m_dispatcher.rearmDownloadWatch();
    m_timer1.stop();
    m_timer1.setInterval(5);
    m_timerREC.stop();
    m_timerREC.setInterval(250);
    if (m_settings.AuxCodeAtStart != NoAuxCode)
        m_timerREC.start();
    m_dispatcher.dropUnfinishedFrame();
    restartSilenceWatch();
    if (!m_withoutDevice)
        m_timer3.start(m_pollMs);
}

void DeviceController::restartSilenceWatch()
{
    m_unansweredPolls = 0;
    setSilent(false);
}

void DeviceController::setSilent(bool silent)
{
    if (m_silent == silent)
        return;
    m_silent = silent;
    emit deviceSilentChanged(silent);
}

void DeviceController::receive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    emit serialActivity();
    // Any byte at all shows the device is there; what it means is the dispatcher's business.
    m_unansweredPolls = 0;
    setSilent(false);
    if (!m_clockUnanswered.isEmpty())
        emit clockAnswered(std::exchange(m_clockUnanswered, QString()));
    if (!m_settings.modelTalks()) {
        // These models report nothing the program reads.
        if (m_settings.deviceModel() == DeviceModel::GDuv1)
            m_timer3.stop();
        m_download.watchdog().stop();
        return;
    }
    if (m_dispatching) {
        // A slot ran a nested event loop and more bytes came: they wait their turn, in order.
        m_held += bytes;
        return;
    }
    m_dispatching = true;
    // The poll's count starts again after every character: rather than restarting the timer
    // for each one, its tick looks at how long the line has been quiet (onTimer3).
    if (!m_timer3.isActive())
        m_timer3.start(m_pollMs);
    QByteArray work = bytes;
    while (!work.isEmpty()) {
        m_events.clear();
        m_dispatcher.feed(work, m_settings.reportsLineStates(), m_sinceStart.elapsed(), m_events);
        m_state.LinkActivity = 2;
        // A handler may feed more bytes (they are held): the events of this read go first.
        const QList<DeviceEvent> events = std::exchange(m_events, {});
        for (const DeviceEvent &event : events)
            handle(event);
        work = std::exchange(m_held, QByteArray());
    }
    m_dispatching = false;
    // A frame arrives whole within milliseconds: what is left unfinished once the line has
    // been quiet for a while is noise (onFrameGap). Like the poll, the timer is not restarted
    // for every read; its tick looks at how long the line has been quiet.
    if (!m_dispatcher.buffer().isEmpty() && !m_frameGap.isActive())
        m_frameGap.start(m_frameGapMs);
}

void DeviceController::handle(const DeviceEvent &event)
{
    using Kind = DeviceEvent::Kind;
    switch (event.kind) {
    case Kind::ReceivedCall:
    case Kind::MadeCall:
        callFrame(event);
        break;
    case Kind::NoiseDropped:
        ++m_state.NoiseFramesDropped;
        break;
    case Kind::LineStates:
        DecodeGFrame(event.text);
        break;
    case Kind::Parameters:
        m_paramsWatch.stop();
        emit listRow(ShowParams(event.text));
        break;
    case Kind::Version:
        m_state.DeviceVersion = event.text;
        break;
    case Kind::EraseConfirmed:
        m_prompter.notify(DeviceMessages::EraseConfirmed + m_state.DeviceVersion, Prompter::Icon::None);
        break;
    case Kind::DownloadAwaited:
        m_download.await();
        break;
    case Kind::DownloadStarted:
        m_download.begin();
        break;
    case Kind::DownloadRecord:
        m_download.record(event.text);
        break;
    case Kind::DownloadEnded:
        m_download.end();
        break;
    }
}

void DeviceController::onFrameGap()
{
    // Kept, the rest of a cut frame would swallow the next frame. Downloads have their watchdog.
    if (!m_dispatcher.holdsUnfinishedFrame())
        return;
    if (waitForQuiet(m_frameGap, m_frameGapMs))
        return;
    if (m_dispatching || (m_unreadInput && m_unreadInput())) {
        m_frameGap.start(m_frameGapMs); // the rest may be waiting to be read
        return;
    }
    m_dispatcher.dropUnfinishedFrame();
}

bool DeviceController::waitForQuiet(QTimer &timer, int quietMs)
{
    const qint64 sinceLastByte = m_dispatcher.quietMs(m_sinceStart.elapsed());
    const qint64 quiet = sinceLastByte < 0 ? quietMs : sinceLastByte;
    if (quiet >= quietMs)
        return false;
    timer.start(int(quietMs - quiet));
    return true;
}

void DeviceController::onTimer3()
{
    if (waitForQuiet(m_timer3, m_pollMs))
        return;
    if (m_timer3.interval() != m_pollMs)
        m_timer3.start(m_pollMs);
    pollDevice();
}

void DeviceController::callFrame(const DeviceEvent &event)
{
    const QDateTime now = m_clock.now();
    CallEvent call;
    call.record.direction
        = event.kind == DeviceEvent::Kind::ReceivedCall ? QStringLiteral("R") : QStringLiteral("E");
    call.record.line = event.line;
    call.record.number = event.number;
    call.record.date = callDate(now);
    call.record.time = callTime(now);
    call.record.duration = QStringLiteral("--:--:--");
    call.frameCopy = event.text;
    call.when = now;
    const QString &number = event.number;
    if (number.isEmpty()) {
        emit frameWithoutNumber(call);
        return;
    }
    m_state.CallLine = event.line;
    m_state.CallNumber = number;
    if (number.size() > 8) {
        m_state.CallLocal = number.right(8);
        m_state.CallPrefix = number.left(number.size() - 8);
    }
    ContactMatch contact = m_lookup ? m_lookup(number) : ContactMatch {};
    call.phoneRecord = contact.record;
    call.uncertainName = contact.uncertain;
    call.record.name = contact.name.isEmpty() ? QStringLiteral("-") : std::move(contact.name);
    emit callEvent(call);
}

void DeviceController::showLineState(int line, bool busy)
{
    if (m_panel.setShown(line, busy))
        emit lineStateChanged(line, busy);
}

void DeviceController::DecodeGFrame(const QString &frame)
{
    if (m_timerREC.isActive())
        return;
    const QList<int> changed = m_panel.DecodeGFrame(frame, m_settings.lineCount());
    for (int line : changed)
        emit lineStateChanged(line, m_panel.isShown(line));
}

void DeviceController::onDownloadFinished()
{
    m_settingsCommandWaiting = false;
    setDeviceClock();
}

void DeviceController::onDownloadTimedOut()
{
    m_dispatcher.abandonDownload();
    if (std::exchange(m_settingsCommandWaiting, false))
        startSettingsCommand();
}

void DeviceController::downloadWatchdogExpired()
{
    m_download.giveUp();
}

void DeviceController::pollDevice()
{
    if (m_dispatcher.downloading())
        return;
    if (m_timer1.isActive())
        return;
    if (!m_settings.reportsLineStates()) {
        // Only the polled model owes an answer; a model changed meanwhile owes none.
        restartSilenceWatch();
        return;
    }
    // Each poll had a whole period to be answered: this tick comes after the last one's.
    if (m_unansweredPolls >= UnansweredPollLimit)
        setSilent(true);
    send(QByteArrayLiteral("h"));
    if (!m_withoutDevice)
        ++m_unansweredPolls;
}

void DeviceController::ParamsWatch_Timer()
{
    m_paramsWatch.stop();
    m_prompter.notify(DeviceMessages::NoAnswer, Prompter::Icon::Exclamation);
}

void DeviceController::stepClockSequence()
{
    const ClockSequence::Tick tick = m_clockSequence.step(
        m_settings.deviceModel(), m_clock.now(), m_settings.CbLinhas, m_settings.CbGRV3);
    if (!tick.sent.isEmpty())
        send(tick.sent);
    if (!tick.finished)
        return;
    m_timer1.stop();
    const QString sent = std::exchange(m_clockSequence.SentTimeStamp, QString());
    if (sent.size() == 8) {
        m_clockUnanswered = sent.mid(0, 2) + QLatin1Char('/') + sent.mid(2, 2) + QLatin1Char(' ')
            + sent.mid(4, 2) + QLatin1Char(':') + sent.mid(6, 2);
        emit clockSet(m_clockUnanswered);
    }
    if (DeviceModels::silent(m_settings.deviceModel()))
        return; // these models have no clock entry in the menu
    if (!m_settings.modelTalks())
        m_state.LinkActivity = 0;
    emit clockMenuVisible(true);
}

void DeviceController::setDeviceClock()
{
    if (m_withoutDevice || m_dispatcher.downloading())
        return;
    emit clockMenuVisible(false);
    m_clockSequence.ClockStep = 1;
    m_timer1.setInterval(5);
    m_timer1.start();
}

void DeviceController::startSettingsCommand()
{
    if (m_withoutDevice)
        return;
    if (m_dispatcher.downloading()) {
        m_settingsCommandWaiting = true;
        return;
    }
    emit clockMenuVisible(false);
    m_clockSequence.ClockStep = 97;
    m_timer1.setInterval(5);
    m_timer1.start();
}

void DeviceController::stopClockSequence()
{
    const bool wasRunning = m_timer1.isActive();
    m_clockSequence.SentTimeStamp.clear();
    m_timer1.stop();
    m_timerREC.stop();
    m_clockSequence.ClockStep = 1;
    if (wasRunning && m_settings.modelTalks())
        emit clockMenuVisible(true);
}

void DeviceController::requestParameters()
{
    if (m_withoutDevice || m_timer1.isActive())
        return;
    send(QByteArrayLiteral("l"));
    // A device that sends nothing must not look like one that has nothing to say.
    m_paramsWatch.start();
}

void DeviceController::startDownload()
{
    if (m_withoutDevice || m_timer1.isActive())
        return;
    if (UserLevel::isJunior(m_settings)) {
        m_prompter.warn(UserLevel::NoPermission);
        return;
    }
    if (!m_prompter.askOkCancel(DeviceMessages::DownloadQuestion))
        return;
    m_dispatcher.setDownloadRequested(true);
    send(QByteArrayLiteral("b"));
    // The bar and its cancel button show from the request on: a device that never answers
    // can be given up without waiting for the watchdog.
    emit downloadProgressVisible(true);
}

void DeviceController::cancelDownload()
{
    if (!downloadPending())
        return;
    m_download.cancel();
}

void DeviceController::eraseMemory()
{
    if (m_withoutDevice || m_timer1.isActive())
        return;
    if (UserLevel::isJunior(m_settings)) {
        m_prompter.warn(UserLevel::NoPermission);
        return;
    }
    if (!m_prompter.askOkCancel(DeviceMessages::EraseQuestion))
        return;
    emit listRow(erasingRow());
    send(QByteArrayLiteral("d"));
}

void DeviceController::send(const QByteArray &bytes)
{
    if (m_withoutDevice)
        return;
    m_output.Output(bytes);
    m_state.LinkActivity = 1;
}

void DeviceController::setBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit busyCursor(on);
}
