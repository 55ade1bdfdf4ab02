#pragma once

#include "common/NameLookup.h"
#include "history/HistoryCalls.h"
#include "history/HistoryPrintout.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ColumnPrinter;
class PrinterSelection;

// The printout of the calls the history window shows, printed in batches from a zero-interval
// timer so that a year of calls keeps the window painting (as the call report does). Each page
// has the heading, the filter and "Página n de m"; the last ends with the total, and the rows
// fill whatever page the printer has.
class HistoryPrintJob final : public QObject
{
    Q_OBJECT

public:
    HistoryPrintJob(PrinterSelection &printer, QString heading, HistoryCalls calls,
        std::vector<std::uint32_t> positions, std::function<QString(const QString &)> format = {},
        QObject *parent = nullptr);
    ~HistoryPrintJob() override;

    // Shows the print dialog and starts printing; Cancelled or Failed when it could not start
    // (nothing is printed then and finished() is not emitted).
    HistoryPrintout::Result start();
    // The filter in use, printed under the heading (HistoryPrintout::filterText).
    void setFilterText(QString text) { m_filterText = std::move(text); }
    // The phone book, so that the names print as the window shows them (found later, marked).
    void setNameLookup(NameLookup lookup) { m_lookup = std::move(lookup); }
    // Calls on a full page and pages in all, once started.
    int callsPerPage() const { return m_callsPerPage; }
    int pageTotal() const { return m_pageTotal; }
    bool isPrinting() const { return m_out != nullptr; }
    // One batch of about the given milliseconds; public so a test can drive it.
    void printBatch(int millis = 30);
    // Prints the rest at once.
    HistoryPrintout::Result finish();

signals:
    void progress(int printed, int total);
    void finished(HistoryPrintout::Result result);

private:
    void printHeading();
    HistoryPrintout::Result end();

    PrinterSelection &m_printer;
    QString m_heading;
    QString m_filterText;
    NameLookup m_lookup;
    int m_callsPerPage = 1;
    int m_pageTotal = 1;
    int m_page = 0;
    HistoryCalls m_calls;
    std::vector<std::uint32_t> m_positions;
    std::function<QString(const QString &)> m_format;
    std::unique_ptr<ColumnPrinter> m_out;
    QTimer m_timer;
    std::size_t m_next = 0;
    int m_onPage = 0;
    HistoryPrintout::Result m_result = HistoryPrintout::Result::Failed;
};
