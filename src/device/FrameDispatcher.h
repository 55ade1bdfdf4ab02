#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// One thing the receive stream said, in the order it was recognised.
struct DeviceEvent {
    enum class Kind {
        ReceivedCall, // "A" frame: line, number (may be empty), text = the buffer at the frame
        MadeCall, // "B" frame: as ReceivedCall
        NoiseDropped, // a call frame made of line noise, dropped
        LineStates, // "G" frame of three characters, text = the frame
        Parameters, // "H" frame of 24 characters or more, text = the buffer
        Version, // "V" frame, text = the frame
        EraseConfirmed, // "@@@"
        DownloadAwaited, // download text has begun to arrive: the watchdog starts
        DownloadStarted, // the first record or end mark of a download
        DownloadRecord, // text = the buffer up to and with its "E"
        DownloadEnded, // "***"
    };
    Kind kind;
    QString text;
    QString line; // calls: the decoded line number
    QString number; // calls: the number as sent

    bool operator==(const DeviceEvent &) const = default;
};

// Recognises the device's frames in the bytes received, fed in reads of any size: every
// split of the same stream gives the same events. The receive buffer keeps the rules the
// device's frames were designed for: each character is appended, the whole buffer is
// searched for the markers, a frame that can no longer complete is dropped, and the buffer
// never grows past BufferLimit. No timers: the time of a read enters as a value.
class FrameDispatcher
{
public:
    // The buffer is emptied before a character that would make it longer than this.
    static constexpr int BufferLimit = 1024;

    // lineStates: the model reports busy lines ("G" frames are decoded, not just skipped).
    QList<DeviceEvent> feed(QByteArrayView bytes, bool lineStates, qint64 nowMs = 0);
    void feed(QByteArrayView bytes, bool lineStates, qint64 nowMs, QList<DeviceEvent> &events);

    const QString &buffer() const { return m_buffer; }
    // A download was asked for: "/" now starts one rather than being line noise.
    void setDownloadRequested(bool requested) { m_downloadRequested = requested; }
    bool downloadRequested() const { return m_downloadRequested; }
    // Records of a download are arriving (its first record or end mark has been seen).
    bool downloading() const { return m_downloading; }
    // The download is given up (its watchdog fired): everything received for it goes.
    void abandonDownload();
    // The next download character announces DownloadAwaited again (the watchdog was reset).
    void rearmDownloadWatch() { m_inDownloadText = false; }

    // Milliseconds since the last byte; -1 before the first.
    qint64 quietMs(qint64 nowMs) const { return m_lastByteMs < 0 ? -1 : nowMs - m_lastByteMs; }
    // True when the buffer holds an unfinished frame that a silence may drop; a download's
    // text is left to its watchdog.
    bool holdsUnfinishedFrame() const;
    void dropUnfinishedFrame() { m_buffer.clear(); }

private:
    void dispatch(QChar c, bool lineStates, QList<DeviceEvent> &events);
    void downloadText(QList<DeviceEvent> &events);
    void callFrame(QList<DeviceEvent> &events);
    bool downloadExpected() const;

    QString m_buffer;
    bool m_downloadRequested = false;
    bool m_downloading = false;
    bool m_inDownloadText = false;
    qint64 m_lastByteMs = -1;
};
