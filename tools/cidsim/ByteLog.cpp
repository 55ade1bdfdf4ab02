/*
 * Writes timestamped log lines, unbuffered, to a file opened for appending or to standard error.
 * received writes one rx line per byte, in hex. sent writes one tx line per write, with the byte
 * count and a preview of at most 80 bytes in which non-printable bytes are escaped as \xNN. If
 * open was never called or failed, line drops everything.
 */
#include "ByteLog.h"

#include <QDateTime>

#include <cstdio>

bool ByteLog::open(const QString &path)
{
    if (path.isEmpty())
        return m_file.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void ByteLog::received(const QByteArray &bytes)
{
    for (char c : bytes)
        line("rx " + QByteArray(1, c).toHex());
}

void ByteLog::sent(const QByteArray &bytes)
{
    // Printable bytes as they are, the rest escaped; long writes are cut.
    QByteArray shown;
    for (char c : bytes.left(80))
        shown += (c >= 0x20 && c < 0x7f) ? QByteArray(1, c) : "\\x" + QByteArray(1, c).toHex();
    if (bytes.size() > 80)
        shown += "...";
    line("tx " + QByteArray::number(bytes.size()) + " " + shown);
}

void ByteLog::note(const QString &text)
{
    line("-- " + text.toUtf8());
}

void ByteLog::line(const QByteArray &text)
{
    if (!m_file.isOpen())
        return;
    m_file.write(QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + text + '\n');
}
