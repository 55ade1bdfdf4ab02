#include "history/widgets/HistoryWindow.h"

#include "common/Clock.h"
#include "common/PhoneFormat.h"
#include "common/Prompter.h"
#include "history/HistoryCsv.h"
#include "history/HistoryIndex.h"
#include "history/HistoryMessages.h"
#include "history/HistoryPrintJob.h"
#include "history/widgets/BusyIndicator.h"
#include "history/widgets/PeriodPicker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int TypingPauseMillis = 250;
constexpr int SettleMillis = 300;

} // namespace

HistoryWindow::HistoryWindow(
    HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_index(index)
    , m_clock(clock)
    , m_prompter(prompter)
    , m_printer(printer)
    , m_period(new PeriodPicker(this))
    , m_direction(new QComboBox(this))
    , m_line(new QComboBox(this))
    , m_number(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_view(new QTableView(this))
    , m_count(new QLabel(this))
    , m_skipped(new QLabel(this))
    , m_busy(new BusyIndicator(this))
    , m_typing(new QTimer(this))
    , m_folderWatch(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(HistoryMessages::HistoryTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    m_period->setToday(m_clock.now().date());
    m_model.setNumberFormat(formatPhoneNumber);

    m_direction->setObjectName(QStringLiteral("direction"));
    m_direction->addItem(HistoryMessages::DirectionBoth, int(HistoryFilter::Direction::Both));
    m_direction->addItem(HistoryMessages::DirectionReceived, int(HistoryFilter::Direction::Received));
    m_direction->addItem(HistoryMessages::DirectionMade, int(HistoryFilter::Direction::Made));
    m_line->setObjectName(QStringLiteral("line"));
    m_line->addItem(HistoryMessages::AllLines, 0);
    for (int l = 1; l <= 40; ++l)
        m_line->addItem(QString::number(l), l);
    m_number->setObjectName(QStringLiteral("number"));
    m_number->setPlaceholderText(HistoryMessages::NumberHint);
    m_number->setClearButtonEnabled(true);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(HistoryMessages::NameHint);
    m_name->setClearButtonEnabled(true);

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_period);
    filters->addWidget(new QLabel(HistoryMessages::DirectionLabel, this));
    filters->addWidget(m_direction);
    filters->addWidget(new QLabel(HistoryMessages::LineLabel, this));
    filters->addWidget(m_line);
    filters->addStretch();
    auto *texts = new QHBoxLayout;
    texts->addWidget(new QLabel(HistoryMessages::NumberLabel, this));
    texts->addWidget(m_number, 1);
    texts->addWidget(new QLabel(HistoryMessages::NameLabel, this));
    texts->addWidget(m_name, 2);

    m_view->setObjectName(QStringLiteral("calls"));
    m_view->setModel(&m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setColumnWidth(HistoryTableModel::Date, 95);
    m_view->setColumnWidth(HistoryTableModel::Time, 55);
    m_view->setColumnWidth(HistoryTableModel::Direction, 80);
    m_view->setColumnWidth(HistoryTableModel::Line, 50);
    m_view->setColumnWidth(HistoryTableModel::Number, 140);

    m_count->setObjectName(QStringLiteral("count"));
    m_skipped->setObjectName(QStringLiteral("skipped"));
    m_skipped->setWordWrap(true);
    auto *exportButton = new QPushButton(HistoryMessages::ExportCsv, this);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    auto *printButton = new QPushButton(HistoryMessages::Print, this);
    printButton->setObjectName(QStringLiteral("print"));
    auto *refreshButton = new QPushButton(HistoryMessages::Refresh, this);
    auto *closeButton = new QPushButton(HistoryMessages::Close, this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_count);
    bottom->addWidget(m_busy, 1);
    bottom->addStretch();
    bottom->addWidget(refreshButton);
    bottom->addWidget(exportButton);
    bottom->addWidget(printButton);
    bottom->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(texts);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_skipped);
    layout->addLayout(bottom);
    resize(820, 560);

    m_typing->setSingleShot(true);
    m_typing->setInterval(TypingPauseMillis);
    connect(m_typing, &QTimer::timeout, this, &HistoryWindow::schedule);
    connect(m_number, &QLineEdit::textChanged, m_typing, qOverload<>(&QTimer::start));
    connect(m_name, &QLineEdit::textChanged, m_typing, qOverload<>(&QTimer::start));
    connect(m_period, &PeriodPicker::changed, this, &HistoryWindow::schedule);
    connect(m_direction, &QComboBox::currentIndexChanged, this, &HistoryWindow::schedule);
    connect(m_line, &QComboBox::currentIndexChanged, this, &HistoryWindow::schedule);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &HistoryWindow::showResult);
    connect(m_view, &QTableView::doubleClicked, this,
        [this](const QModelIndex &index) { emit cardRequested(m_model.callAt(index.row()).number); });
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportCsvAsked);
    connect(printButton, &QPushButton::clicked, this, &HistoryWindow::print);
    connect(refreshButton, &QPushButton::clicked, this, &HistoryWindow::reload);
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMillis);
    connect(m_settle, &QTimer::timeout, this, &HistoryWindow::folderTouched);
    if (!m_index.dir().isEmpty())
        m_folderWatch->addPath(m_index.dir());
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
    // What came while no history window was open (a download, another day's log).
    if (m_index.folderChanged())
        m_index.reload(m_clock.now().date());
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    refresh();
}

HistoryWindow::~HistoryWindow()
{
    m_watcher.waitForFinished();
    if (m_printJob)
        m_printJob->finish(); // a printout under way ends whole
}

HistoryFilter HistoryWindow::filter() const
{
    HistoryFilter f;
    f.setPeriod(m_period->period(), m_clock.now().date(), m_period->rangeFrom(), m_period->rangeTo());
    f.direction = HistoryFilter::Direction(m_direction->currentData().toInt());
    f.setLine(m_line->currentData().toInt());
    f.numberPart = m_number->text();
    f.namePart = m_name->text();
    return f;
}

void HistoryWindow::setNumberFormat(std::function<QString(const QString &)> format)
{
    m_model.setNumberFormat(std::move(format));
    refresh();
}

void HistoryWindow::setNameLookup(NameLookup lookup)
{
    m_model.setNameLookup(std::move(lookup));
}

void HistoryWindow::reload()
{
    m_index.reload(m_clock.now().date());
    refresh();
}

void HistoryWindow::folderTouched()
{
    // Most changes of the folder are the latest call's temp.txt: only other call files count.
    if (m_index.folderChanged())
        reload();
}

void HistoryWindow::refresh()
{
    m_skipped->setText(m_index.skippedText());
    schedule();
}

void HistoryWindow::showToday()
{
    {
        // One filtering for the whole change, not one per control.
        const QSignalBlocker period(m_period);
        const QSignalBlocker direction(m_direction);
        const QSignalBlocker line(m_line);
        const QSignalBlocker number(m_number);
        const QSignalBlocker name(m_name);
        m_period->setToday(m_clock.now().date());
        m_period->setPeriod(HistoryFilter::Period::Today);
        m_direction->setCurrentIndex(0);
        m_line->setCurrentIndex(0);
        m_number->clear();
        m_name->clear();
    }
    refresh();
}

void HistoryWindow::schedule()
{
    m_typing->stop();
    if (m_watcher.isRunning()) {
        m_again = true;
        return;
    }
    m_again = false;
    m_filtering = true;
    m_busy->start();
    const HistoryCalls calls = m_index.calls();
    const HistoryFilter f = filter();
    m_watcher.setFuture(QtConcurrent::run([calls, f] { return std::make_pair(calls, f.apply(calls)); }));
}

void HistoryWindow::showResult()
{
    if (m_again) { // what ran is out of date: its result is never shown
        schedule();
        return;
    }
    m_filtering = false;
    auto [calls, positions] = m_watcher.result();
    m_model.setCalls(std::move(calls), std::move(positions));
    if (!m_printJob)
        m_busy->stop();
    m_count->setText(countText());
    emit shown(m_model.rowCount());
}

bool HistoryWindow::isWorking() const
{
    return m_filtering || m_typing->isActive();
}

void HistoryWindow::waitUntilShown()
{
    if (m_typing->isActive())
        schedule();
    while (isWorking())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QString HistoryWindow::countText() const
{
    const int n = m_model.rowCount();
    return n == 1 ? HistoryMessages::OneCall : HistoryMessages::CallCount.arg(QLocale().toString(n));
}

bool HistoryWindow::exportCsv(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(HistoryCsv::calls(m_model.calls(), m_model.positions(), m_model.numberFormat())) < 0
        || !file.commit()) {
        m_prompter.message(
            HistoryMessages::CannotWrite.arg(QDir::toNativeSeparators(path), file.errorString()),
            Prompter::Icon::Exclamation);
        return false;
    }
    return true;
}

void HistoryWindow::exportCsvAsked()
{
    const QString path = m_prompter.saveFile(HistoryMessages::SaveCsvTitle,
        QDir::home().filePath(HistoryMessages::HistoryCsvName), HistoryMessages::CsvFilter);
    if (!path.isEmpty() && exportCsv(path))
        m_prompter.notify(
            HistoryMessages::Exported.arg(m_model.rowCount()).arg(QDir::toNativeSeparators(path)),
            Prompter::Icon::Information);
}

void HistoryWindow::print()
{
    if (m_printJob)
        return;
    const QString period = m_period->text(m_clock.now().date());
    const QString heading = HistoryMessages::PrintHeading.arg(period);
    auto *job = new HistoryPrintJob(
        m_printer, heading, m_model.calls(), m_model.positions(), m_model.numberFormat(), this);
    job->setFilterText(HistoryPrintout::filterText(filter(), period));
    job->setNameLookup(m_model.nameLookup());
    const HistoryPrintout::Result started = job->start();
    if (started != HistoryPrintout::Result::Printed) {
        delete job;
        if (started == HistoryPrintout::Result::Failed)
            m_prompter.message(HistoryMessages::PrintFailed, Prompter::Icon::Exclamation);
        return;
    }
    m_printJob = job;
    m_busy->start();
    connect(job, &HistoryPrintJob::finished, this, [this, job](HistoryPrintout::Result result) {
        job->deleteLater();
        m_printJob = nullptr;
        if (!m_filtering)
            m_busy->stop();
        if (result == HistoryPrintout::Result::Failed)
            m_prompter.message(HistoryMessages::PrintFailed, Prompter::Icon::Exclamation);
    });
}
