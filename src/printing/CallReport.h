#pragma once

#include "calllog/CallLogState.h"
#include "common/NameLookup.h"

#include <QObject>
#include <QTimer>

#include <memory>

class CallListModel;
struct DeskSettings;
class CallLogLoader;
class CallLogReader;
class ColumnPrinter;
class PrinterSelection;
class Prompter;
class QFile;
struct LiveSettings;

// The printed call report (menu "Imprimir"): the calls of the call-log file last opened,
// 62 a page under a four-line heading, names looked up anew; the call list is refilled from
// the file while it prints, and left as it was when the report does not start. Lines are printed in batches
// from a zero-interval timer so a report of 100 000 calls keeps the window painting; progress() tells how far
// it is.
class CallReport : public QObject
{
    Q_OBJECT

public:
    static constexpr int CallsPerPage = 62;

    CallReport(CallListModel &model, CallLogState &state, const LiveSettings &settings, Prompter &prompter,
        PrinterSelection &printer, NameLookup lookup, QObject *parent = nullptr);
    ~CallReport() override;

    // The reader of "Ler": a file still being read is read to its end before it is printed.
    void setLoader(CallLogLoader *loader) { m_loader = loader; }

    // Menu "Imprimir": level check, then ImprimeRelatorio.
    void printReport();
    // Starts the printout; it goes on from the timer (or finish()).
    void ImprimeRelatorio();

    // Paints the report on a preview's printer as it would print, at once; the list, the
    // chosen file and RowCount stay as they are. False when there is nothing to show.
    bool renderPreview(PrinterSelection &preview);

    bool isPrinting() const { return m_out != nullptr; }
    // One batch of lines; public so a test can drive it without an event loop.
    void printBatch();
    // Prints the rest at once.
    void finish();

    // "(11) 33334444" for a number of more than 8 characters, otherwise the number.
    static QString formatNumber(const QString &number);
    // The number in the report's column: with formatted on, as people write it ("(11)
    // 3333-4444"), or as sent when that would not leave a blank before the next column; with
    // it off, formatNumber().
    static QString printedNumber(const QString &number, bool formatted);
    // Number display follows desk->formatNumbers when a report starts.
    void followDeskSettings(const DeskSettings *desk) { m_desk = desk; }
    // The title line for a call-log file path.
    static QString title(const QString &chosenFile);

    void setBatchMillis(int ms) { m_batchMillis = ms; }

signals:
    void progress(int printed, int total);
    // The report ended; ok is false when the printer could not be written.
    void finished(bool ok, int printed);

private:
    void printHeading();
    void printCalls(int maxCalls, int millis);
    void end();
    void closeFile();

    CallListModel &m_model;
    CallLogState &m_state;
    const LiveSettings &m_settings;
    Prompter &m_prompter;
    PrinterSelection &m_printer;
    NameLookup m_lookup;
    CallLogLoader *m_loader = nullptr;
    const DeskSettings *m_desk = nullptr;
    bool m_formatted = false; // for the report being printed

    std::unique_ptr<QFile> m_file;
    std::unique_ptr<CallLogReader> m_reader;
    std::unique_ptr<ColumnPrinter> m_out;
    QTimer m_printTimer;
    int m_batchMillis = 30;
    int m_remaining = 0;
    int m_total = 0;
    int m_pageLines = 0;
    int m_printed = 0;
    bool m_previewOnly = false;
    bool m_previewOk = false;
};
