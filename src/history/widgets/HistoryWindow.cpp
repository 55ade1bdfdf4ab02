/*
 * Builds the call history window on top of HistoryWindowBase: filter controls, a table over
 * HistoryTableModel, a count label, and export and print buttons. A control change reaches
 * schedule(), at once or after the typing pause, and each run is made by job(). job() captures the
 * calls and the current filter, filters them away from the window, then hands the chosen positions
 * to the model. Export and printing both work from the model's calls and positions, so they cover
 * exactly the rows shown. A print job is a child of the window, tracked in m_printJob so only one
 * runs at a time.
 */
#include "history/widgets/HistoryWindow.h"

#include "common/PhoneFormat.h"
#include "common/Prompter.h"
#include "history/HistoryCsv.h"
#include "history/HistoryIndex.h"
#include "history/HistoryMessages.h"
#include "history/HistoryPrintJob.h"
#include "history/widgets/PeriodPicker.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QTableView>

HistoryWindow::HistoryWindow(
    HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer, QWidget *parent)
    : HistoryWindowBase(index, clock, prompter, printer, parent)
    , m_direction(new QComboBox(this))
    , m_line(new QComboBox(this))
    , m_number(new QLineEdit(this))
    , m_name(new QLineEdit(this))
    , m_view(new QTableView(this))
    , m_count(new QLabel(this))
{
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(HistoryMessages::HistoryTitle);
    // Numbers are formatted by default until setNumberFormat replaces the formatter.
    m_model.setNumberFormat(formatPhoneNumber);

    m_direction->setObjectName(QStringLiteral("direction"));
    m_direction->addItem(HistoryMessages::DirectionBoth, int(HistoryFilter::Direction::Both));
    m_direction->addItem(HistoryMessages::DirectionReceived, int(HistoryFilter::Direction::Received));
    m_direction->addItem(HistoryMessages::DirectionMade, int(HistoryFilter::Direction::Made));
    m_line->setObjectName(QStringLiteral("line"));
    m_line->addItem(HistoryMessages::AllLines, 0);
    // Item data 0 stands for all lines and 1 to 40 for a single line; filter() passes this data
    // straight to setLine.
    for (int l = 1; l <= 40; ++l)
        m_line->addItem(QString::number(l), l);
    m_number->setObjectName(QStringLiteral("number"));
    m_number->setPlaceholderText(HistoryMessages::NumberHint);
    m_number->setClearButtonEnabled(true);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(HistoryMessages::NameHint);
    m_name->setClearButtonEnabled(true);

    auto *filters = new QHBoxLayout;
    // m_period is created by the base class and placed here in the first row.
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
    auto *exportButton = new QPushButton(HistoryMessages::ExportCsv, this);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    auto *printButton = new QPushButton(HistoryMessages::Print, this);
    printButton->setObjectName(QStringLiteral("print"));
    // arrange adds the busy bar, Refresh and Close around these buttons.
    arrange({filters, texts}, m_view, m_count, {exportButton, printButton});
    resize(820, 560);

    // The text fields wait for a pause in typing, while the combo boxes filter at once.
    connect(m_number, &QLineEdit::textChanged, this, &HistoryWindow::scheduleAfterTyping);
    connect(m_name, &QLineEdit::textChanged, this, &HistoryWindow::scheduleAfterTyping);
    connect(m_direction, &QComboBox::currentIndexChanged, this, &HistoryWindow::schedule);
    connect(m_line, &QComboBox::currentIndexChanged, this, &HistoryWindow::schedule);
    connect(m_view, &QTableView::doubleClicked, this,
        [this](const QModelIndex &index) { emit cardRequested(m_model.callAt(index.row()).number); });
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportCsvAsked);
    connect(printButton, &QPushButton::clicked, this, &HistoryWindow::print);
    // refresh() marks the window as built. Any schedule() reached before this point returns
    // without starting a run.
    refresh();
}

HistoryWindow::~HistoryWindow()
{
    if (m_printJob)
        m_printJob->finish(); // a printout under way ends whole
}

HistoryFilter HistoryWindow::filter() const
{
    HistoryFilter f;
    // The period is resolved against the clock's day, not the system date. The range days are
    // passed even when the period is not a range.
    f.setPeriod(m_period->period(), today(), m_period->rangeFrom(), m_period->rangeTo());
    // The combo's item data holds the Direction value as an int.
    f.direction = HistoryFilter::Direction(m_direction->currentData().toInt());
    f.setLine(m_line->currentData().toInt());
    f.numberPart = m_number->text();
    f.namePart = m_name->text();
    return f;
}

void HistoryWindow::setNumberFormat(std::function<QString(const QString &)> format)
{
    m_model.setNumberFormat(std::move(format));
    // Starts a new run once the model holds the new formatter.
    refresh();
}

void HistoryWindow::setNameLookup(NameLookup lookup)
{
    // Unlike setNumberFormat, no new run is started here.
    m_model.setNameLookup(std::move(lookup));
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
        // setToday comes before setPeriod so that the Today choice is shown against the clock's
        // day.
        m_period->setToday(today());
        m_period->setPeriod(HistoryFilter::Period::Today);
        m_direction->setCurrentIndex(0);
        m_line->setCurrentIndex(0);
        m_number->clear();
        m_name->clear();
    }
    // A single run, started after all the blockers are released.
    refresh();
}

BackgroundQuery::Job HistoryWindow::job()
{
    // The worker callable captures only the calls and the filter, by value, so edits made to the
    // controls after this point do not affect this run.
    const HistoryCalls calls = m_index.calls();
    const HistoryFilter f = filter();
    return BackgroundQuery::job<std::vector<std::uint32_t>>([calls, f] { return f.apply(calls); },
        [this, calls](std::vector<std::uint32_t> positions) {
            m_model.setCalls(calls, std::move(positions));
            m_count->setText(countText());
            emit shown(m_model.rowCount());
        });
}

QString HistoryWindow::countText() const
{
    const int n = m_model.rowCount();
    // Exactly one call has its own wording. Any other count, zero included, uses the number
    // written for the default locale.
    return n == 1 ? HistoryMessages::OneCall : HistoryMessages::CallCount.arg(QLocale().toString(n));
}

bool HistoryWindow::exportCsv(const QString &path)
{
    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed export
    // leaves any existing file as it was.
    QSaveFile file(path);
    // The steps short-circuit, so errorString() describes the first step that failed.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(HistoryCsv::calls(m_model.calls(), m_model.positions())) < 0 || !file.commit()) {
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
    // An empty path is taken as no choice, and nothing is written.
    if (!path.isEmpty() && exportCsv(path))
        m_prompter.notify(
            HistoryMessages::Exported.arg(m_model.rowCount()).arg(QDir::toNativeSeparators(path)),
            Prompter::Icon::Information);
}

void HistoryWindow::print()
{
    // A second request while a printout is under way is ignored.
    if (m_printJob)
        return;
    const QString period = m_period->text(today());
    const QString heading = HistoryMessages::PrintHeading.arg(period);
    auto *job = new HistoryPrintJob(
        m_printer, heading, m_model.calls(), m_model.positions(), m_model.numberFormat(), this);
    job->setFilterText(HistoryPrintout::filterText(filter(), period));
    job->setNameLookup(m_model.nameLookup());
    // A start that does not return Printed ends here and the job is deleted at once. Only Failed
    // is reported, so any other result passes without a message.
    const HistoryPrintout::Result started = job->start();
    if (started != HistoryPrintout::Result::Printed) {
        delete job;
        if (started == HistoryPrintout::Result::Failed)
            m_prompter.message(HistoryMessages::PrintFailed, Prompter::Icon::Exclamation);
        return;
    }
    m_printJob = job;
    setPrinting(true);
    // deleteLater is used, not delete, because the job is the sender of the signal being handled.
    connect(job, &HistoryPrintJob::finished, this, [this, job](HistoryPrintout::Result result) {
        job->deleteLater();
        m_printJob = nullptr;
        setPrinting(false);
        if (result == HistoryPrintout::Result::Failed)
            m_prompter.message(HistoryMessages::PrintFailed, Prompter::Icon::Exclamation);
    });
}
