#pragma once

#include "history/HistoryCalls.h"
#include "history/HistoryFilter.h"
#include "history/HistoryStats.h"
#include "printing/ColumnPrinter.h"

#include <QImage>
#include <QList>

#include <cstdint>
#include <functional>
#include <vector>

class PrinterSelection;

// The printouts of the history windows, through the program's printer selection and column
// printer: the calls shown (a heading on every page) and the statistics
// (each chart above the table behind it).
namespace HistoryPrintout {

enum class Result { Printed, Cancelled, Failed };

constexpr ColumnPrinter::PageShape PageShape {120, 62};
// Lines of the calls printout's heading on each page: title and page number, the filter, the
// column names and a rule.
constexpr int HeadingLines = 4;
// Lines of its end: a blank line and the total.
constexpr int TotalLines = 2;

// The filter of the history in one line: "Período: ... Tipo: ... Linhas: ... Número: ... Nome: ...".
QString filterText(const HistoryFilter &filter, const QString &periodText);

// At once; the window prints through HistoryPrintJob.
Result printCalls(PrinterSelection &printer, const QString &heading, const HistoryCalls &calls,
    const std::vector<std::uint32_t> &positions, const std::function<QString(const QString &)> &format = {});

// charts[i] (when there is one and it is not null) is printed above tables[i].
Result printTables(PrinterSelection &printer, const QString &heading, const QList<StatsTable> &tables,
    const QList<QImage> &charts = {});

} // namespace HistoryPrintout
