/*
 * Prints a list of call positions as fixed columns through a ColumnPrinter, a batch at a time from
 * a zero-interval timer. start() opens the device, works out the rows per page and the page count,
 * prints the first heading and starts the timer. Each timeout runs printBatch(), which prints rows
 * until its time budget runs out and breaks pages with printHeading(). After the last row,
 * printBatch() adds the total and end() closes the document and reports through finished().
 * finish() stops the timer and prints the rest in one pass; m_next, m_onPage and m_page carry the
 * position between batches.
 */
#include "history/HistoryPrintJob.h"

#include "history/HistoryCsv.h"
#include "history/HistoryMessages.h"
#include "history/HistoryTableModel.h"
#include "printing/ColumnPrinter.h"
#include "printing/PrinterSelection.h"

#include <QElapsedTimer>
#include <QLocale>

#include <algorithm>

namespace {

// Start column of each field of a call row, in the order of HistoryCsv::callHeader() and
// callCells(). Header and cells are indexed into it directly, so neither may have more than six
// entries.
const QList<int> Columns {1, 13, 21, 31, 38, 62};

} // namespace

HistoryPrintJob::HistoryPrintJob(PrinterSelection &printer, QString heading, HistoryCalls calls,
    std::vector<std::uint32_t> positions, std::function<QString(const QString &)> format, QObject *parent)
    : QObject(parent)
    , m_printer(printer)
    , m_heading(std::move(heading))
    , m_calls(std::move(calls))
    , m_positions(std::move(positions))
    , m_format(std::move(format))
{
    // An interval of 0 fires whenever the event loop is idle, so batches take turns with painting.
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { printBatch(); });
}

HistoryPrintJob::~HistoryPrintJob() = default;

HistoryPrintout::Result HistoryPrintJob::start()
{
    QPagedPaintDevice *device = m_printer.ShowPrinter();
    if (!device)
        return HistoryPrintout::Result::Cancelled;
    m_out = std::make_unique<ColumnPrinter>(device, m_printer.printerFont(), HistoryPrintout::PageShape);
    if (!m_out->isActive()) {
        m_out.reset();
        return HistoryPrintout::Result::Failed;
    }
    // The rows fill the page the printer has, not the page shape's lines; the total needs two
    // lines after the last row, on a page of its own when the last page is full.
    m_callsPerPage = std::max(1, m_out->linesPerPage() - HistoryPrintout::HeadingLines);
    const auto rows = qint64(m_positions.size());
    const qint64 lines = rows + HistoryPrintout::TotalLines;
    // Ceiling of rows plus total lines over rows per page, at least 1. With 58 rows per page and
    // 116 rows, 118 lines give 3 pages, and the third holds only the total.
    m_pageTotal = int(std::max<qint64>(1, (lines + m_callsPerPage - 1) / m_callsPerPage));
    m_page = 0;
    // The first page's heading is printed here, so printBatch() only starts a new page when
    // m_onPage reaches m_callsPerPage.
    printHeading();
    m_timer.start();
    return HistoryPrintout::Result::Printed;
}

void HistoryPrintJob::printHeading()
{
    ++m_page;
    const QString page = HistoryMessages::PageOfText.arg(m_page).arg(m_pageTotal);
    const int width = HistoryPrintout::PageShape.columns;
    m_out->setBold(true);
    m_out->print(1, m_heading);
    m_out->setBold(false);
    // Right-aligns the page text to the last column: with width 120, a 13-character text starts at
    // 108. The max keeps a long text from starting left of column 1.
    m_out->print(std::max(1, width - int(page.size()) + 1), page);
    m_out->endLine();
    m_out->print(1, m_filterText);
    m_out->endLine();
    m_out->setBold(true);
    const QStringList header = HistoryCsv::callHeader();
    for (qsizetype c = 0; c < header.size(); ++c)
        m_out->print(Columns[c], header[c]);
    m_out->endLine();
    m_out->setBold(false);
    m_out->print(1, ColumnPrinter::rule(HistoryPrintout::PageShape.columns, u'-'));
    m_out->endLine();
    // Resets the row count that printBatch() compares with m_callsPerPage; the heading's own lines
    // are not counted in it.
    m_onPage = 0;
}

void HistoryPrintJob::printBatch(int millis)
{
    // Returns on timeouts that come after end() has released the printer, or when start() never
    // opened one.
    if (!m_out)
        return;
    QElapsedTimer clock;
    clock.start();
    while (m_next < m_positions.size()) {
        if (m_onPage == m_callsPerPage) {
            m_out->newPage();
            printHeading();
        }
        const std::uint32_t at = m_positions[m_next];
        QStringList cells = HistoryCsv::callCells(m_calls.call(at), m_format);
        // With a lookup, the last cell is replaced by the name the window shows, so this relies on
        // the name being the last cell.
        if (m_lookup)
            cells.last() = HistoryTableModel::nameShown(m_calls, at, m_lookup);
        for (qsizetype c = 0; c < cells.size(); ++c)
            m_out->print(Columns[c], cells[c]);
        m_out->endLine();
        ++m_onPage;
        ++m_next;
        // The clock is read only every 64 rows. A negative millis, as finish() passes, never
        // breaks, so all the remaining rows print in one call.
        if (millis >= 0 && (m_next % 64) == 0 && clock.elapsed() >= millis)
            break;
    }
    emit progress(int(m_next), int(m_positions.size()));
    if (m_next == m_positions.size()) {
        // The blank line and the total need TotalLines more lines. If they do not fit, they go on
        // a new page with its heading, which the page count in start() already allowed for.
        if (m_onPage + HistoryPrintout::TotalLines > m_callsPerPage) {
            m_out->newPage();
            printHeading();
        }
        const auto n = qint64(m_positions.size());
        m_out->endLine();
        m_out->setBold(true);
        m_out->print(1,
            HistoryMessages::PrintTotal.arg(
                n == 1 ? HistoryMessages::OneCall : HistoryMessages::CallCount.arg(QLocale().toString(n))));
        m_out->setBold(false);
        m_out->endLine();
        // end() resets m_out, so later timeouts and finish() see the job as done.
        emit finished(end());
    }
}

HistoryPrintout::Result HistoryPrintJob::finish()
{
    if (!m_out)
        return HistoryPrintout::Result::Failed;
    m_timer.stop();
    printBatch(-1);
    // A printer still held means end() was not reached; otherwise m_result holds end()'s outcome.
    return m_out ? HistoryPrintout::Result::Failed : m_result;
}

HistoryPrintout::Result HistoryPrintJob::end()
{
    m_timer.stop();
    // Whether the document closes decides Printed or Failed; the printer is released either way.
    const bool ok = m_out->endDocument();
    m_out.reset();
    m_result = ok ? HistoryPrintout::Result::Printed : HistoryPrintout::Result::Failed;
    return m_result;
}
