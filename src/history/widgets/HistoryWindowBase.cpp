/*
 * Implements what the history windows share. A BackgroundQuery asks the subclass's job() for each
 * run. Two timers delay runs, one after typing and one after folder changes. A busy bar follows
 * the query, printing and loading state. Nothing is computed until the first refresh() sets
 * m_built. Folder changes pass through the settle timer to folderTouched, which reloads only when
 * the index reports a change.
 */
#include "history/widgets/HistoryWindowBase.h"

#include "common/Clock.h"
#include "history/HistoryIndex.h"
#include "history/HistoryMessages.h"
#include "history/widgets/BusyIndicator.h"
#include "history/widgets/PeriodPicker.h"

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The pause after the last keystroke before filtering starts.
constexpr int TypingPauseMillis = 250;
// The quiet time after the last directory change before the folder is checked.
constexpr int SettleMillis = 300;

} // namespace

HistoryWindowBase::HistoryWindowBase(
    HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_index(index)
    , m_clock(clock)
    , m_prompter(prompter)
    , m_printer(printer)
    , m_period(new PeriodPicker(this))
    , m_skipped(new QLabel(this))
    , m_busy(new BusyIndicator(this))
    , m_typing(new QTimer(this))
    , m_folderWatch(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
    , m_query([this] { return job(); })
{
    // The window deletes itself when it is closed.
    setAttribute(Qt::WA_DeleteOnClose);
    m_period->setToday(today());
    m_skipped->setObjectName(QStringLiteral("skipped"));
    m_skipped->setWordWrap(true);

    connect(m_period, &PeriodPicker::changed, this, &HistoryWindowBase::schedule);
    connect(&m_query, &BackgroundQuery::shown, this, &HistoryWindowBase::showBusy);
    m_typing->setSingleShot(true);
    m_typing->setInterval(TypingPauseMillis);
    connect(m_typing, &QTimer::timeout, this, &HistoryWindowBase::schedule);
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMillis);
    connect(m_settle, &QTimer::timeout, this, &HistoryWindowBase::folderTouched);
    if (!m_index.dir().isEmpty())
        m_folderWatch->addPath(m_index.dir());
    // Each change restarts the single-shot settle timer, so a burst of changes leads to one check
    // 300 ms after the last.
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
    // Opened while the call files are still being read at start: filled in once they are.
    connect(&m_index, &HistoryIndex::loaded, this, [this] {
        // A window not yet built leaves the first run to its own constructor.
        if (m_built)
            refresh();
    });
    // What came while no such window was open (a download, another day's log).
    if (m_index.folderChanged())
        m_index.reload(today());
}

HistoryWindowBase::~HistoryWindowBase() = default;

void HistoryWindowBase::arrange(std::initializer_list<QLayout *> controls, QWidget *body, QLabel *summary,
    std::initializer_list<QPushButton *> buttons)
{
    auto *refreshButton = new QPushButton(HistoryMessages::Refresh, this);
    auto *closeButton = new QPushButton(HistoryMessages::Close, this);
    connect(refreshButton, &QPushButton::clicked, this, &HistoryWindowBase::reload);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(summary);
    bottom->addWidget(m_busy, 1);
    bottom->addStretch();
    bottom->addWidget(refreshButton);
    for (QPushButton *b : buttons)
        bottom->addWidget(b);
    bottom->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    for (QLayout *row : controls)
        layout->addLayout(row);
    layout->addWidget(body, 1);
    layout->addWidget(m_skipped);
    layout->addLayout(bottom);
}

QDate HistoryWindowBase::today() const
{
    return m_clock.now().date();
}

void HistoryWindowBase::reload()
{
    m_index.reload(today());
    refresh();
}

void HistoryWindowBase::folderTouched()
{
    // Most changes of the folder are the latest call's temp.txt: only other call files count.
    if (m_index.folderChanged())
        reload();
}

void HistoryWindowBase::refresh()
{
    m_built = true;
    // While the index loads, no run is started. The loaded signal calls refresh() again once
    // loading ends.
    if (m_index.isLoading()) {
        m_skipped->setText(HistoryMessages::Loading);
        showBusy();
        return;
    }
    m_skipped->setText(m_index.skippedText());
    schedule();
}

void HistoryWindowBase::schedule()
{
    m_typing->stop();
    if (!m_built) // controls set up by the window's constructor: its refresh() runs once for all
        return;
    if (m_index.isLoading()) // the controls are taken as they are when the calls are in
        return;
    m_query.start();
    // Called after start() so isBusy() already counts the new run.
    showBusy();
}

void HistoryWindowBase::scheduleAfterTyping()
{
    m_typing->start();
}

void HistoryWindowBase::setPrinting(bool printing)
{
    m_printing = printing;
    showBusy();
}

void HistoryWindowBase::showBusy()
{
    if (m_query.isBusy() || m_printing || m_index.isLoading())
        m_busy->start();
    else
        m_busy->stop();
}

bool HistoryWindowBase::isWorking() const
{
    // A pending typing pause counts as work here, though not for the busy bar, so waitUntilShown
    // does not return before the typed filter has run.
    return m_query.isBusy() || m_typing->isActive() || m_index.isLoading();
}

void HistoryWindowBase::waitUntilShown()
{
    // Starts the run at once instead of waiting out the pause.
    if (m_typing->isActive())
        schedule();
    while (isWorking())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
