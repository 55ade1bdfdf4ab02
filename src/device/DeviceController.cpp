#include "device/DeviceController.h"

#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/TimeStamps.h"
#include "device/CallFrame.h"
#include "device/DeviceMessages.h"
#include "device/DeviceOutput.h"
#include "device/DownloadRecord.h"
#include "device/ParamsFrame.h"
#include "settings/LiveSettings.h"
#include "settings/UserLevel.h"

#include <QDir>

namespace {

const QString NoAuxCode = QStringLiteral("FFFFFFFFFF");

} // namespace

DeviceController::DeviceController(LiveSettings &settings, Clock &clock, Prompter &prompter,
    UrlOpener &opener, NameLookup lookup, QString appDir, DeviceOutput &output, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_prompter(prompter)
    , m_lookup(std::move(lookup))
    , m_appDir(std::move(appDir))
    , m_output(output)
    , m_web(opener)
{
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer3.setObjectName(QStringLiteral("Timer3"));
    m_timerDown.setObjectName(QStringLiteral("TimerDown"));
    m_timerREC.setObjectName(QStringLiteral("TimerREC"));
    m_timer1.setInterval(5);
    m_timer3.setInterval(m_pollMs);
    m_timerDown.setInterval(2000);
    m_timerREC.setInterval(250);
    connect(&m_timer1, &QTimer::timeout, this, &DeviceController::Timer1_Timer);
    connect(&m_timer3, &QTimer::timeout, this, &DeviceController::onTimer3);
    connect(&m_timerDown, &QTimer::timeout, this, &DeviceController::TimerDown_Timer);
    m_frameGap.setSingleShot(true);
    connect(&m_frameGap, &QTimer::timeout, this, &DeviceController::onFrameGap);
    // TimerREC has no tick of its own: its running state is the switch that turns the line panel off.
}

void DeviceController::startTimers()
{
    m_timerDown.stop();
    m_timerDown.setInterval(2000);
    m_timer1.stop();
    m_timer1.setInterval(5);
    m_timerREC.stop();
    m_timerREC.setInterval(250);
    if (m_settings.AuxCodeAtStart != NoAuxCode)
        m_timerREC.start();
    m_state.RxBuffer.clear();
    m_timer3.start(m_pollMs);
}

void DeviceController::receive(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    emit serialActivity();
    if (!m_settings.modelTalks()) {
        // These models report nothing the program reads.
        if (m_settings.model() == u"GDuv1")
            m_timer3.stop();
        m_timerDown.stop();
        return;
    }
    m_lastReceive.start();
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
        for (char byte : std::as_const(work))
            DispatchFrame(QChar(uchar(byte)));
        work = std::exchange(m_held, QByteArray());
    }
    m_dispatching = false;
    // A frame arrives whole within milliseconds: what is left unfinished once the line has
    // been quiet for a while is noise (onFrameGap). Like the poll, the timer is not restarted
    // for every read; its tick looks at how long the line has been quiet.
    if (!m_state.RxBuffer.isEmpty() && !m_frameGap.isActive())
        m_frameGap.start(m_frameGapMs);
}

void DeviceController::onFrameGap()
{
    // Kept, the rest of a cut frame would swallow the next frame. Downloads have their watchdog.
    const bool downloading = downloadExpected() && m_state.RxBuffer.contains(u'/');
    if (m_state.RxBuffer.isEmpty() || downloading)
        return;
    if (waitForQuiet(m_frameGap, m_frameGapMs))
        return;
    if (m_dispatching || (m_unreadInput && m_unreadInput())) {
        m_frameGap.start(m_frameGapMs); // the rest may be waiting to be read
        return;
    }
    m_state.RxBuffer.clear();
    m_state.RxChunk.clear();
}

bool DeviceController::waitForQuiet(QTimer &timer, int quietMs)
{
    const qint64 quiet = m_lastReceive.isValid() ? m_lastReceive.elapsed() : quietMs;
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
    Timer3_Timer();
}

bool DeviceController::downloadExpected() const
{
    // A "/" that no download request asked for is line noise: taken as a download it would
    // swallow the calls that follow until the watchdog fires.
    return m_downloadRequested || m_state.DownloadMark == u"/";
}

void DeviceController::DispatchFrame(QChar c)
{
    QString &buffer = m_state.RxBuffer;
    if (buffer.size() >= RxBufferLimit)
        buffer.clear();
    m_state.RxChunk = c;
    buffer += c;
    m_state.LinkActivity = 2;

    if (buffer.contains(u'/') && downloadExpected()) {
        if (!m_timerDown.isActive())
            m_timerDown.start();
        if (buffer.contains(u'E') || buffer.contains(u"***"))
            ReceiveDownload();
        return;
    }
    if (buffer.contains(u'G')) {
        if (buffer.size() > 4)
            buffer.clear();
        if (buffer.size() == 3 && m_settings.reportsLineStates()) {
            DecodeGFrame();
            buffer.clear();
        }
        return;
    }
    if (buffer.contains(u'H')) {
        if (buffer.size() >= 24) {
            emit listRow(ShowParams(buffer));
            buffer.clear();
        }
        return;
    }
    if (buffer.contains(u'@')) {
        if (buffer.size() > 3)
            buffer.clear();
        if (buffer.contains(u"@@@")) {
            buffer.clear();
            m_prompter.notify(DeviceMessages::EraseConfirmed + m_state.DeviceVersion, Prompter::Icon::None);
        }
        return;
    }
    if (buffer.contains(u'V')) {
        if (buffer.size() > 5) {
            m_state.DeviceVersion = buffer;
            buffer.clear();
        }
        return;
    }
    if (buffer.contains(u'A') || buffer.contains(u'B')) {
        if (buffer.contains(u'E')) {
            // The frame is the one that ends at the first "E"; its own marker says its direction.
            const auto frame = CallFrame::find(buffer);
            if (frame && frame->isNoise()) {
                // Taken as a call it would go into the day's log for good and could open the
                // web page.
                ++m_state.NoiseFramesDropped;
                buffer.clear();
                m_state.RxChunk.clear();
            } else if (frame && frame->marker == u'B') {
                MadeCallFrame();
            } else if (frame) {
                ReceivedCallFrame();
                GATEURL();
            } else {
                buffer.clear(); // an "E" before any marker can never complete
            }
        }
        return;
    }
    m_state.DownloadMark.clear();
    buffer.clear();
}

void DeviceController::ReceivedCallFrame()
{
    BuildCallEvent(QStringLiteral("R"));
}

void DeviceController::MadeCallFrame()
{
    BuildCallEvent(QStringLiteral("E"));
}

void DeviceController::BuildCallEvent(const QString &CallDir)
{
    const auto frame = CallFrame::find(m_state.RxBuffer);
    m_state.FrameCopy = m_state.RxBuffer;
    m_frameNumber.clear();
    if (!frame || frame->LookupNumber.isEmpty()) {
        // No call to report; the frame goes, so that it cannot hide the frames after it.
        m_state.RxBuffer.clear();
        m_state.RxChunk.clear();
        return;
    }

    m_state.CallLine = frame->CallLine;
    const QString number = frame->LookupNumber;
    QString name = m_lookup ? m_lookup(number) : QString();
    if (name.isEmpty())
        name = QStringLiteral("-");
    m_frameNumber = number;
    m_state.CallNumber = number;
    if (number.size() > 8) {
        m_state.CallLocal = number.right(8);
        m_state.CallPrefix = number.left(number.size() - 8);
    }
    const QDateTime now = m_clock.now();
    CallLogRecord record;
    record.direction = CallDir;
    record.line = frame->CallLine;
    record.number = number;
    record.date = callDate(now);
    record.time = callTime(now);
    record.duration = QStringLiteral("--:--:--");
    record.name = name;

    m_state.DownloadMark.clear();
    m_state.RxBuffer.clear();
    m_state.RxChunk.clear();
    emit callEvent(record);
}

void DeviceController::GATEURL()
{
    // Sim2 gets only this frame's number: after a frame without one it opens nothing.
    m_web.GATEURL(m_settings.CbURL, m_settings.SiteBox, m_frameNumber, m_state.FrameCopy);
    m_state.FrameCopy.clear();
}

void DeviceController::DecodeGFrame()
{
    if (m_timerREC.isActive())
        return;
    const QList<int> changed = m_panel.DecodeGFrame(m_state.RxBuffer, m_settings.CbLinhas);
    for (int line : changed)
        emit lineStateChanged(line, m_panel.isShown(line));
}

void DeviceController::ReceiveDownload()
{
    if (m_state.DownloadMark != u"/") {
        m_state.DownloadMark = QStringLiteral("/");
        m_state.DownloadProgress = 1;
        setBusy(true);
        m_state.TargetFile = auxD1(m_clock.now()).TimeStamp + QStringLiteral(".idc");
        m_download.begin(m_appDir, m_state.TargetFile);
    }
    m_timerDown.setInterval(10000);
    m_timerDown.stop();

    if (m_state.RxBuffer.contains(u'E')) {
        emit downloadProgressVisible(true);
        m_state.DownloadProgress += 4;
        if (m_state.DownloadProgress > 801)
            m_state.DownloadProgress = 3;
        emit downloadProgress(m_state.DownloadProgress);
        if (m_state.RxBuffer.size() > 21)
            WriteIdcRecord();
        m_state.RxChunk.clear();
        m_state.RxBuffer = QStringLiteral("/");
        m_timerDown.start();
    } else if (m_state.RxBuffer.contains(u"***")) {
        const bool saved = m_download.finish();
        setBusy(false);
        m_state.RxChunk.clear();
        m_state.RxBuffer.clear();
        if (saved) {
            m_prompter.notify(DeviceMessages::DownloadDone + m_state.TargetFile, Prompter::Icon::None);
            emit downloadSaved(QDir(m_appDir).filePath(m_state.TargetFile));
        } else {
            m_prompter.notify(
                DeviceMessages::DownloadNotSaved.arg(m_state.TargetFile, m_download.errorString()),
                Prompter::Icon::Exclamation);
        }
        m_state.DownloadProgress = 1;
        emit downloadProgress(m_state.DownloadProgress);
        m_state.DownloadMark.clear();
        m_downloadRequested = false;
        m_settingsCommandWaiting = false;
        Relogio_Click();
        m_timerDown.stop();
    }
}

void DeviceController::WriteIdcRecord()
{
    if (const auto record = parseDownloadRecord(m_state.RxBuffer))
        m_download.append(*record);
    m_timerDown.setInterval(10000);
    m_timerDown.start();
}

void DeviceController::TimerDown_Timer()
{
    setBusy(false);
    m_timerDown.stop();
    m_download.discard();
    m_state.RxChunk.clear();
    m_state.RxBuffer.clear();
    m_state.DownloadMark.clear();
    m_downloadRequested = false;
    m_state.DownloadProgress = 1;
    emit downloadProgress(m_state.DownloadProgress);
    m_prompter.notify(DeviceMessages::CommFailure, Prompter::Icon::Exclamation);
    if (std::exchange(m_settingsCommandWaiting, false))
        startSettingsCommand();
}

void DeviceController::Timer3_Timer()
{
    if (m_state.DownloadMark == u"/")
        return;
    if (m_timer1.isActive())
        return;
    if (m_settings.reportsLineStates())
        send(QByteArrayLiteral("h"));
}

void DeviceController::Timer1_Timer()
{
    const ClockSequence::Tick tick
        = m_clockSequence.step(m_settings.DeviceModel, m_clock.now(), m_settings.CbLinhas, m_settings.CbGRV3);
    if (!tick.sent.isEmpty())
        send(tick.sent);
    if (!tick.finished)
        return;
    m_timer1.stop();
    const QString model = m_settings.model();
    if (model == u"GDuv1" || model == u"Norvi CID Mini")
        return; // these models have no clock entry in the menu
    if (!m_settings.modelTalks())
        m_state.LinkActivity = 0;
    emit clockMenuVisible(true);
}

void DeviceController::Relogio_Click()
{
    if (m_state.DownloadMark == u"/")
        return;
    emit clockMenuVisible(false);
    m_clockSequence.ClockStep = 1;
    m_timer1.setInterval(5);
    m_timer1.start();
}

void DeviceController::startSettingsCommand()
{
    if (m_state.DownloadMark == u"/") {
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
    m_timer1.stop();
    m_timerREC.stop();
    m_clockSequence.ClockStep = 1;
    if (wasRunning && m_settings.modelTalks())
        emit clockMenuVisible(true);
}

void DeviceController::GetPar1_Click()
{
    if (m_timer1.isActive())
        return;
    send(QByteArrayLiteral("l"));
}

void DeviceController::DownER_Click()
{
    if (m_timer1.isActive())
        return;
    if (UserLevel::isJunior(m_settings)) {
        m_prompter.warn(UserLevel::NoPermission);
        return;
    }
    if (!m_prompter.askOkCancel(DeviceMessages::DownloadQuestion))
        return;
    m_downloadRequested = true;
    send(QByteArrayLiteral("b"));
}

void DeviceController::Apagar2_Click()
{
    if (m_timer1.isActive())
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
