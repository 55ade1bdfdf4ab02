/*
 * Wraps a POSIX pseudo-terminal for the simulator. open creates the master and slave, makes the
 * slave raw, sets the master non-blocking and points the optional symlink at the slave. Incoming
 * bytes arrive through a socket notifier on the master and leave as the received signal. Outgoing
 * bytes are appended to m_queue, and drain empties it either at once or in slices timed by m_pace,
 * with a per-tick budget taken from the baud rate. close tears all of this down and can be called
 * at any point, including on a half-opened terminal.
 */
#include "Pty.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Pacing interval. With the default 19200 baud each tick lets 19 bytes out.
constexpr int PaceTickMs = 10;

} // namespace

Pty::Pty(QObject *parent)
    : QObject(parent)
{
    m_pace.setInterval(PaceTickMs);
    connect(&m_pace, &QTimer::timeout, this, &Pty::drain);
}

Pty::~Pty()
{
    close();
}

bool Pty::open(QString *error)
{
    // Reopening always starts from a closed state, so old descriptors, queued bytes and the old
    // link are let go first.
    close();
    // Every failure path records the step name with the current errno text and leaves the object
    // closed.
    const auto fail = [&](const char *what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(
                QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
        close();
        return false;
    };
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail("posix_openpt");
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return fail("grantpt/unlockpt");
    const char *name = ptsname(m_master);
    if (!name)
        return fail("ptsname");
    m_slavePath = QString::fromLocal8Bit(name);
    m_slave = ::open(name, O_RDWR | O_NOCTTY);
    if (m_slave < 0)
        return fail("open slave");
    termios raw {};
    if (tcgetattr(m_slave, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
    }
    // Non-blocking, so drain's write returns short instead of stalling the event loop when the
    // terminal's buffer is full.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!m_link.isEmpty()) {
        // Only ever replace a symlink: a --link that names a real file must not cost that file.
        const QFileInfo existing(m_link);
        if (existing.isSymLink())
            QFile::remove(m_link);
        else if (existing.exists()) {
            errno = EEXIST;
            return fail("link path is not a symlink");
        }
        if (::symlink(name, QFile::encodeName(m_link).constData()) != 0)
            return fail("symlink");
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Pty::onReadable);
    return true;
}

void Pty::close()
{
    m_notifier.reset();
    m_pace.stop();
    m_queue.clear();
    // The link is removed only while it still points at this terminal's slave; a link that now
    // points elsewhere is left alone.
    if (m_master >= 0 && !m_link.isEmpty() && QFileInfo(m_link).symLinkTarget() == m_slavePath)
        QFile::remove(m_link);
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}

void Pty::write(const QByteArray &bytes)
{
    if (m_master < 0 || bytes.isEmpty())
        return;
    m_queue += bytes;
    if (!m_paced) {
        drain();
        return;
    }
    if (!m_pace.isActive())
        m_pace.start();
}

void Pty::drain()
{
    if (m_master < 0) {
        m_pace.stop();
        return;
    }
    // 10 bits per byte on the line: start, 8 data, stop.
    const qsizetype budget
        = m_paced ? qMax<qsizetype>(1, qsizetype(m_baud) / 10 * PaceTickMs / 1000) : m_queue.size();
    const qsizetype chunk = qMin(budget, m_queue.size());
    if (chunk > 0) {
        // A short or failed write leaves the rest queued for the next tick. Only the bytes the
        // kernel took are removed.
        const ssize_t n = ::write(m_master, m_queue.constData(), size_t(chunk));
        if (n > 0)
            m_queue.remove(0, n);
    }
    if (m_queue.isEmpty())
        m_pace.stop();
    else if (!m_pace.isActive())
        m_pace.start(); // unpaced output that did not fit goes on at the next tick
}

void Pty::onReadable()
{
    char buffer[4096];
    // At most 4096 bytes per activation, and the notifier fires again while more is waiting. A
    // read of zero or an error emits nothing.
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n > 0)
        emit received(QByteArray(buffer, int(n)));
}
