/*
 * Starts the program offscreen in a temporary folder and measures its start and its call list. The
 * constructor fills the folder, points device path 1 at a missing file, then builds the state and
 * the main window. A prompter that answers with a preset path and an opener that does nothing
 * stand in for the dialogs. `loadCallLog()` and `clearCallList()` click the menu actions and run
 * an event loop until the call list's viewport has painted. Paints are caught with event filters
 * on the viewport.
 */
#include "ProgramWindow.h"

#include "calllog/widgets/CallListView.h"
#include "settings/PortPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

// Answers no or cancel to every question. The open dialog returns `openPath`, so `loadCallLog()`
// must set it before clicking "Ler".
class ProgramWindow::AnsweringPrompter final : public Prompter
{
public:
    QString openPath;
    void message(const QString &, Icon) override { }
    void notify(const QString &, Icon) override { }
    bool askOkCancel(const QString &, Icon) override { return false; }
    bool askYesNo(const QString &, Icon) override { return false; }
    std::optional<QString> input(const QString &, const QString &) override { return std::nullopt; }
    QString openFile(const QString &, const QString &, const QString &) override { return openPath; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }
};

class ProgramWindow::NoOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override { return true; }
};

namespace {

// Notes when the call list's viewport has finished a paint with rows in it: the paint is
// delivered from inside the filter, so the time is taken after the rows were drawn.
class PaintWatch final : public QObject
{
public:
    PaintWatch(QWidget *viewport, const QAbstractItemModel &model, std::function<void()> painted)
        : m_viewport(viewport)
        , m_model(model)
        , m_painted(std::move(painted))
    {
        viewport->installEventFilter(this);
    }
    ~PaintWatch() override { m_viewport->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Resending the paint runs through this filter again; `m_inside` lets that nested delivery
        // reach the viewport, and the outer call returns true so the viewport does not paint
        // twice.
        if (watched != m_viewport || event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(m_viewport, event);
        m_inside = false;
        // Paints of an empty list are ignored, so the clear before a load does not count as a
        // first paint with rows.
        if (m_model.rowCount() > 0)
            m_painted();
        return true;
    }

private:
    QWidget *m_viewport;
    const QAbstractItemModel &m_model;
    std::function<void()> m_painted;
    bool m_inside = false;
};

} // namespace

ProgramWindow::ProgramWindow(const QString &phoneBookDir, const QString &callFilesDir)
    : m_prompter(std::make_unique<AnsweringPrompter>())
    , m_opener(std::make_unique<NoOpener>())
{
    for (const char *name : {"phone.dat", "index.tmp"})
        QFile::copy(QDir(phoneBookDir).filePath(QLatin1String(name)), m_dir.filePath(QLatin1String(name)));
    if (!callFilesDir.isEmpty()) {
        // On 14 March this is "log0314.idc". Only that file is copied; every other log is a
        // symbolic link to the original.
        const QString todays
            = QStringLiteral("log%1.idc").arg(m_clock.now().date().toString(QStringLiteral("MMdd")));
        const QDir from(callFilesDir);
        for (const QString &name : from.entryList({QStringLiteral("*.idc")}, QDir::Files)) {
            if (name == todays)
                QFile::copy(from.filePath(name), m_dir.filePath(name));
            else
                QFile::link(from.filePath(name), m_dir.filePath(name));
        }
    }
    // The file is never created inside the temporary folder, so opening device 1 fails.
    PortPaths::setDevicePath(1, m_dir.filePath(QStringLiteral("no-such-tty")));
    QElapsedTimer started;
    started.start();
    // The state is built only after the folder is filled, and the window after the state, which it
    // takes by reference. The start time covers both steps and the lookup below.
    m_state = std::make_unique<ProgramState>(m_dir.path(), m_clock, *m_prompter, *m_opener);
    m_window = std::make_unique<DuvCid>(*m_state);
    m_window->Form_Load();
    // A log is opened some time after start, when the phone book's index is in memory.
    m_state->phoneBook.lookupName(QStringLiteral("0"));
    m_startMs = double(started.nsecsElapsed()) / 1e6;
}

ProgramWindow::~ProgramWindow()
{
    // Runs before the members are destroyed. The window is declared after the state, so it is
    // destroyed first.
    m_window->shutdown(true);
}

bool ProgramWindow::waitForPaint()
{
    CallListView *view = m_window->callListView();
    QEventLoop loop;
    bool painted = false;
    // Ends the wait if the viewport goes away before it paints.
    QObject::connect(view->viewport(), &QObject::destroyed, &loop, &QEventLoop::quit);
    struct AnyPaint final : QObject {
        bool *painted;
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                *painted = true;
                // The filter returns false, so the paint is delivered after it. The zero-delay
                // quit lets that paint finish first. If the 10 s timer fires first, `painted`
                // stays false.
                QTimer::singleShot(0, loop, &QEventLoop::quit);
            }
            return false;
        }
    } watch;
    watch.painted = &painted;
    watch.loop = &loop;
    view->viewport()->installEventFilter(&watch);
    view->viewport()->update();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    view->viewport()->removeEventFilter(&watch);
    return painted;
}

void ProgramWindow::clearCallList()
{
    m_window->Limpa1_Click();
    waitForPaint();
}

ProgramWindow::LoadTimes ProgramWindow::loadCallLog(const QString &path)
{
    m_prompter->openPath = path;

    LoadTimes times;
    CallListView *view = m_window->callListView();
    CallLogLoader &loader = m_state->callLogLoader;
    QEventLoop loop;
    QElapsedTimer clock;
    bool finished = false;
    // The lambda captures locals by reference, so it is disconnected before they go out of scope.
    const QMetaObject::Connection done
        = QObject::connect(&loader, &CallLogLoader::finished, &loop, [&](int rows) {
              finished = true;
              times.rows = rows;
          });
    PaintWatch watch(view->viewport(), *view->model(), [&] {
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (times.firstRowsMs < 0)
            times.firstRowsMs = ms;
        // The total is only taken on a paint that comes after `finished`. If no such paint comes,
        // the loop waits for the timeout.
        if (finished && times.allRowsMs < 0) {
            times.allRowsMs = ms;
            loop.quit();
        }
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    // After 2 minutes the loop ends, and the times not yet taken stay at -1.
    timeout.start(120000);

    // Started just before the click, so both times count from "Ler" and not from the setup.
    clock.start();
    m_window->Ler1_Click();
    loop.exec();
    QObject::disconnect(done);
    return times;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line "VmRSS:\t  12345 kB" gives "12345 kB" after the label is cut and trimmed, then 12345.
    // Returns -1 when the file cannot be opened or has no such line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
