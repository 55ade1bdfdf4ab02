#include "device/FrameDispatcher.h"

#include "device/CallFrame.h"

QList<DeviceEvent> FrameDispatcher::feed(QByteArrayView bytes, bool lineStates, qint64 nowMs)
{
    QList<DeviceEvent> events;
    feed(bytes, lineStates, nowMs, events);
    return events;
}

void FrameDispatcher::feed(QByteArrayView bytes, bool lineStates, qint64 nowMs, QList<DeviceEvent> &events)
{
    if (bytes.isEmpty())
        return;
    m_lastByteMs = nowMs;
    for (char byte : bytes)
        dispatch(QChar(uchar(byte)), lineStates, events);
}

void FrameDispatcher::abandonDownload()
{
    m_buffer.clear();
    m_downloading = false;
    m_downloadRequested = false;
    m_inDownloadText = false;
}

bool FrameDispatcher::downloadExpected() const
{
    // A "/" that no download request asked for is line noise: taken as a download it would
    // swallow the calls that follow until the watchdog fires.
    return m_downloadRequested || m_downloading;
}

bool FrameDispatcher::holdsUnfinishedFrame() const
{
    return !m_buffer.isEmpty() && !(downloadExpected() && m_buffer.contains(u'/'));
}

void FrameDispatcher::dispatch(QChar c, bool lineStates, QList<DeviceEvent> &events)
{
    QString &buffer = m_buffer;
    if (buffer.size() >= BufferLimit)
        buffer.clear();
    buffer += c;

    if (buffer.contains(u'/') && downloadExpected()) {
        if (!std::exchange(m_inDownloadText, true))
            events.append({DeviceEvent::Kind::DownloadAwaited, {}, {}, {}});
        if (buffer.contains(u'E') || buffer.contains(u"***"))
            downloadText(events);
        return;
    }
    m_inDownloadText = false;
    if (buffer.contains(u'G')) {
        if (buffer.size() > 4)
            buffer.clear();
        if (buffer.size() == 3 && lineStates) {
            events.append({DeviceEvent::Kind::LineStates, buffer, {}, {}});
            buffer.clear();
        }
        return;
    }
    if (buffer.contains(u'H')) {
        if (buffer.size() >= 24) {
            events.append({DeviceEvent::Kind::Parameters, buffer, {}, {}});
            buffer.clear();
        }
        return;
    }
    if (buffer.contains(u'@')) {
        if (buffer.size() > 3)
            buffer.clear();
        if (buffer.contains(u"@@@")) {
            buffer.clear();
            events.append({DeviceEvent::Kind::EraseConfirmed, {}, {}, {}});
        }
        return;
    }
    if (buffer.contains(u'V')) {
        if (buffer.size() > 5) {
            events.append({DeviceEvent::Kind::Version, buffer, {}, {}});
            buffer.clear();
        }
        return;
    }
    if (buffer.contains(u'A') || buffer.contains(u'B')) {
        if (buffer.contains(u'E'))
            callFrame(events);
        return;
    }
    m_downloading = false;
    buffer.clear();
}

void FrameDispatcher::downloadText(QList<DeviceEvent> &events)
{
    if (!std::exchange(m_downloading, true))
        events.append({DeviceEvent::Kind::DownloadStarted, {}, {}, {}});
    if (m_buffer.contains(u'E')) {
        events.append({DeviceEvent::Kind::DownloadRecord, m_buffer, {}, {}});
        m_buffer = QStringLiteral("/");
    } else {
        events.append({DeviceEvent::Kind::DownloadEnded, {}, {}, {}});
        m_buffer.clear();
        m_downloading = false;
        m_downloadRequested = false;
        m_inDownloadText = false;
    }
}

void FrameDispatcher::callFrame(QList<DeviceEvent> &events)
{
    // The frame is the one that ends at the first "E"; its own marker says its direction.
    const auto frame = CallFrame::find(m_buffer);
    if (!frame) {
        m_buffer.clear(); // an "E" before any marker can never complete
        return;
    }
    if (frame->isNoise()) {
        // Taken as a call it would go into the day's log for good and could open the web page.
        events.append({DeviceEvent::Kind::NoiseDropped, m_buffer, {}, {}});
        m_buffer.clear();
        return;
    }
    const auto kind = frame->marker == u'B' ? DeviceEvent::Kind::MadeCall : DeviceEvent::Kind::ReceivedCall;
    events.append({kind, m_buffer, frame->CallLine, frame->LookupNumber});
    if (!frame->LookupNumber.isEmpty())
        m_downloading = false; // a call ends whatever download text came before it
    m_buffer.clear();
}
