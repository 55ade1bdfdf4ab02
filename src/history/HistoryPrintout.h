#pragma once

#include "history/HistoryCalls.h"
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
// Under a heading of four lines.
constexpr int CallsPerPage = 56;

// At once; the window prints through HistoryPrintJob.
Result printCalls(PrinterSelection &printer, const QString &heading, const HistoryCalls &calls,
    const std::vector<std::uint32_t> &positions, const std::function<QString(const QString &)> &format = {});

// charts[i] (when there is one and it is not null) is printed above tables[i].
Result printTables(PrinterSelection &printer, const QString &heading, const QList<StatsTable> &tables,
    const QList<QImage> &charts = {});

} // namespace HistoryPrintout
