#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <functional>

#include <csignal>
#include <sys/prctl.h>

// A private desktop for the tests that need one: an X server (Xvfb) on a free display and the
// openbox window manager on it, so that focus, stacking and activation are decided as on a
// user's desk and not by Qt alone.
class XDesktop
{
public:
    XDesktop()
    {
        for (const char *tool : {"Xvfb", "openbox", "xdotool", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                m_missing << QString::fromLatin1(tool);
        if (!m_missing.isEmpty()) {
            m_why = QStringLiteral("missing: ") + m_missing.join(u' ');
            return;
        }
        // Both end with the test binary, also when it is killed (a timeout).
        for (QProcess *p : {&m_x, &m_wm})
            p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_x.start(QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp")});
        if (!m_x.waitForStarted(5000) || !waitForLine(m_x)) {
            m_why = QStringLiteral("Xvfb did not start");
            return;
        }
        m_display = u':' + QString::fromLatin1(m_x.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_wm.setProcessEnvironment(env);
        m_wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // openbox is ready once it holds the window manager's check window. One that ended
        // while starting (seen on a loaded machine) is started again.
        for (int attempt = 0; attempt < 3 && !m_ready; ++attempt) {
            if (m_wm.state() != QProcess::NotRunning) {
                m_wm.kill();
                m_wm.waitForFinished(3000);
            }
            m_wm.start(QStringLiteral("openbox"), {});
            if (!m_wm.waitForStarted(5000)) {
                m_why = QStringLiteral("openbox did not start");
                return;
            }
            QDeadlineTimer deadline(10000);
            while (!m_ready && !deadline.hasExpired() && m_wm.state() != QProcess::NotRunning) {
                m_ready = run(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                              .contains(QStringLiteral("window id"));
                if (!m_ready)
                    QThread::msleep(20);
            }
            if (!m_ready)
                m_why = QStringLiteral("openbox did not take the display (exit %1)").arg(m_wm.exitCode());
        }
    }
    ~XDesktop()
    {
        for (QProcess *p : {&m_wm, &m_x}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(3000);
                }
            }
        }
    }
    XDesktop(const XDesktop &) = delete;
    XDesktop &operator=(const XDesktop &) = delete;

    bool ready() const { return m_ready; }
    QString why() const { return m_why; }
    QString display() const { return m_display; }

    // Output of a tool run on this display to its end; empty when it failed.
    QString run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The X window the window manager names active (_NET_ACTIVE_WINDOW); 0 when none.
    quint64 activeWindow() const
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toULongLong();
    }

    // The key as the keyboard would send it: to the window that has the X focus.
    void key(const QString &name) const { run(QStringLiteral("xdotool"), {QStringLiteral("key"), name}); }

    // The desktop of the test binary (set by its main).
    static XDesktop *&current()
    {
        static XDesktop *desktop = nullptr;
        return desktop;
    }

private:
    static bool waitForLine(QProcess &p)
    {
        QDeadlineTimer deadline(10000);
        while (!p.canReadLine()) {
            if (deadline.hasExpired() || p.state() == QProcess::NotRunning)
                return false;
            p.waitForReadyRead(100);
        }
        return true;
    }

    QProcess m_x;
    QProcess m_wm;
    QString m_display;
    QStringList m_missing;
    QString m_why;
    bool m_ready = false;
};

// Processes events until done() holds or ms passed; done()'s last answer.
inline bool waitUntil(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Shows the window and waits until the window manager made it the active window, as where the
// user works when a test begins. A window mapped while openbox is still starting is managed
// without the focus; it is then activated as a click on it would (xdotool).
inline bool inFront(QWidget &window)
{
    window.show();
    for (int attempt = 0; attempt < 20; ++attempt) {
        window.raise();
        window.activateWindow();
        if (attempt > 0 && XDesktop::current())
            XDesktop::current()->run(QStringLiteral("xdotool"),
                {QStringLiteral("windowactivate"), QString::number(window.winId())});
        if (waitUntil([&] { return QApplication::activeWindow() == &window; }, 500))
            return true;
    }
    return false;
}

// A test on the private desktop fails where it could not start under CI (the variable CI set:
// the tools belong to the machine there), and is skipped elsewhere.
#define REQUIRE_X_DESKTOP()                                                                                  \
    do {                                                                                                     \
        XDesktop *desktop_ = XDesktop::current();                                                            \
        if (!desktop_ || !desktop_->ready()) {                                                               \
            const std::string why_ = desktop_ ? desktop_->why().toStdString() : std::string("no desktop");   \
            if (qEnvironmentVariableIsSet("CI"))                                                             \
                FAIL() << "no X desktop under CI: " << why_;                                                 \
            GTEST_SKIP() << "no X desktop: " << why_;                                                        \
        }                                                                                                    \
    } while (false)
