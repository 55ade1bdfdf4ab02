#include "history/HistoryPrintout.h"

#include "history/HistoryCsv.h"
#include "history/HistoryMessages.h"
#include "history/HistoryPrintJob.h"
#include "printing/ColumnPrinter.h"
#include "printing/PrinterSelection.h"

#include <algorithm>

namespace {

constexpr ColumnPrinter::PageShape Shape = HistoryPrintout::PageShape;
constexpr int ChartLines = 24;

// Columns of a table side by side, each as wide as its widest text (at most 40) and the gap.
// Returns the start of each column and, last, the column after the table.
QList<int> columnsOf(const StatsTable &t, int gap)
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
        at += std::min(w, 40) + gap;
    }
    starts.append(at - gap);
    return starts;
}

// The columns of a table on a page of the given width: two blanks between columns, one when
// two do not leave room for every column (the weekday by hour table, 24 hours and the total).
QList<int> fittedColumns(const StatsTable &t, int width)
{
    QList<int> columns = columnsOf(t, 2);
    if (columns.last() > width + 1)
        columns = columnsOf(t, 1);
    return columns;
}

void printRow(ColumnPrinter &out, const QList<int> &columns, const QStringList &cells)
{
    for (qsizetype c = 0; c < cells.size() && c < columns.size(); ++c)
        out.print(columns[c], cells[c]);
    out.endLine();
}

// Heading of a page: the title, a blank line, the column names and a rule (4 lines).
void printHeading(ColumnPrinter &out, const QString &heading, const QList<int> &columns,
    const QStringList &header, int width)
{
    out.setBold(true);
    out.print(1, heading);
    out.endLine();
    out.endLine();
    printRow(out, columns, header);
    out.setBold(false);
    out.print(1, ColumnPrinter::rule(width, u'-'));
    out.endLine();
}

HistoryPrintout::Result finish(ColumnPrinter &out)
{
    return out.endDocument() ? HistoryPrintout::Result::Printed : HistoryPrintout::Result::Failed;
}

// "1-4,9" for the lines set.
QString linesText(const HistoryFilter &f)
{
    if (f.allLines())
        return HistoryMessages::AllLines;
    QStringList runs;
    for (int l = 0; l <= HistoryFilter::MaxLine; ++l) {
        if (!f.lines.test(std::size_t(l)))
            continue;
        int last = l;
        while (last < HistoryFilter::MaxLine && f.lines.test(std::size_t(last + 1)))
            ++last;
        runs.append(last == l ? QString::number(l) : QStringLiteral("%1-%2").arg(l).arg(last));
        l = last;
    }
    return runs.join(u',');
}

QString partText(const QString &part)
{
    const QString t = part.trimmed();
    return t.isEmpty() ? HistoryMessages::FilterAny : u'"' + t + u'"';
}

} // namespace

QString HistoryPrintout::filterText(const HistoryFilter &filter, const QString &periodText)
{
    QString direction = HistoryMessages::DirectionBoth;
    if (filter.direction == HistoryFilter::Direction::Received)
        direction = HistoryMessages::DirectionReceived;
    else if (filter.direction == HistoryFilter::Direction::Made)
        direction = HistoryMessages::DirectionMade;
    const QStringList parts {HistoryMessages::PeriodLabel + u' ' + periodText,
        HistoryMessages::DirectionLabel + u' ' + direction,
        HistoryMessages::LinesLabel + u' ' + linesText(filter),
        HistoryMessages::NumberLabel + u' ' + partText(filter.numberPart),
        HistoryMessages::NameLabel + u' ' + partText(filter.namePart)};
    return parts.join(QStringLiteral("   "));
}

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
    // A table wider than the page shape even with single gaps widens the whole printout (a
    // smaller font) rather than losing its last columns.
    ColumnPrinter::PageShape shape = Shape;
    for (const StatsTable &table : tables)
        shape.columns = std::max(shape.columns, fittedColumns(table, Shape.columns).last() - 1);
    ColumnPrinter out(device, printer.printerFont(), shape);
    if (!out.isActive())
        return Result::Failed;
    const int rowsPerPage = std::max(1, out.linesPerPage() - 4);
    for (qsizetype t = 0; t < tables.size(); ++t) {
        if (t > 0)
            out.newPage();
        const StatsTable &table = tables[t];
        QList<int> columns = fittedColumns(table, shape.columns);
        columns.removeLast();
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
        printHeading(out, title, columns, table.header, shape.columns);
        for (const QStringList &row : table.rows) {
            if (left <= 0) {
                out.newPage();
                printHeading(out, title, columns, table.header, shape.columns);
                left = rowsPerPage;
            }
            printRow(out, columns, row);
            --left;
        }
    }
    return finish(out);
}
