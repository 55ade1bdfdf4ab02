#include "history/HistoryPrintout.h"

#include "history/HistoryCsv.h"
#include "history/HistoryPrintJob.h"
#include "printing/ColumnPrinter.h"
#include "printing/PrinterSelection.h"

#include <algorithm>

namespace {

constexpr ColumnPrinter::PageShape Shape = HistoryPrintout::PageShape;
constexpr int ChartLines = 24;

// Columns of a table side by side, each as wide as its widest text (at most 40) and two more.
QList<int> columnsOf(const StatsTable &t)
{
    QList<int> widths;
    for (const QString &h : t.header)
        widths.append(int(h.size()));
    for (const QStringList &row : t.rows) {
        for (qsizetype c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], int(row[c].size()));
    }
    QList<int> starts;
    int at = 1;
    for (int w : widths) {
        starts.append(at);
        at += std::min(w, 40) + 2;
    }
    return starts;
}

void printRow(ColumnPrinter &out, const QList<int> &columns, const QStringList &cells)
{
    for (qsizetype c = 0; c < cells.size() && c < columns.size(); ++c)
        out.print(columns[c], cells[c]);
    out.endLine();
}

// Heading of a page: the title, a blank line, the column names and a rule (4 lines).
void printHeading(
    ColumnPrinter &out, const QString &heading, const QList<int> &columns, const QStringList &header)
{
    out.setBold(true);
    out.print(1, heading);
    out.endLine();
    out.endLine();
    printRow(out, columns, header);
    out.setBold(false);
    out.print(1, ColumnPrinter::rule(Shape.columns, u'-'));
    out.endLine();
}

HistoryPrintout::Result finish(ColumnPrinter &out)
{
    return out.endDocument() ? HistoryPrintout::Result::Printed : HistoryPrintout::Result::Failed;
}

} // namespace

HistoryPrintout::Result HistoryPrintout::printCalls(PrinterSelection &printer, const QString &heading,
    const HistoryCalls &calls, const std::vector<std::uint32_t> &positions,
    const std::function<QString(const QString &)> &format)
{
    HistoryPrintJob job(printer, heading, calls, positions, format);
    const Result started = job.start();
    return started == Result::Printed ? job.finish() : started;
}

HistoryPrintout::Result HistoryPrintout::printTables(PrinterSelection &printer, const QString &heading,
    const QList<StatsTable> &tables, const QList<QImage> &charts)
{
    QPagedPaintDevice *device = printer.ShowPrinter();
    if (!device)
        return Result::Cancelled;
    ColumnPrinter out(device, printer.printerFont(), Shape);
    if (!out.isActive())
        return Result::Failed;
    const int rowsPerPage = Shape.lines - 4;
    for (qsizetype t = 0; t < tables.size(); ++t) {
        if (t > 0)
            out.newPage();
        const StatsTable &table = tables[t];
        const QList<int> columns = columnsOf(table);
        const QString title = heading + QStringLiteral(" - ") + table.title;
        int left = rowsPerPage;
        if (t < charts.size() && !charts[t].isNull()) {
            out.setBold(true);
            out.print(1, title);
            out.setBold(false);
            out.endLine();
            out.printImage(charts[t], ChartLines);
            out.endLine();
            left -= ChartLines + 2;
        }
        printHeading(out, title, columns, table.header);
        for (const QStringList &row : table.rows) {
            if (left == 0) {
                out.newPage();
                printHeading(out, title, columns, table.header);
                left = rowsPerPage;
            }
            printRow(out, columns, row);
            --left;
        }
    }
    return finish(out);
}
