#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// Reads a device line by line in large blocks, with a bound on memory: a line longer than
// maxLine comes back cut to its first maxLine bytes and marked too long, the rest of it read
// and dropped. Line ends are LF or CR LF and are not part of the line.
class LineReader
{
public:
    LineReader(QIODevice *device, qsizetype maxLine);

    // The next line, valid until the next call; false at the end of the device.
    bool next(QByteArrayView *line, bool *tooLong);
    // Number of the line last returned, from 1.
    int lineNumber() const { return m_lineNumber; }
    // The device failed while being read.
    bool failed() const { return m_failed; }

private:
    bool fill();

    QIODevice *m_device;
    qsizetype m_maxLine;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
    int m_lineNumber = 0;
};
