#pragma once

#include <memory>

class CallReport;
class CurrentPrinter;
class ProgramState;
class QWidget;

// "Imprimir" and "Visualizar impressão": the call report of the file last read, and the
// current printer that every printout of the program shares.
class CallReportPrinting
{
public:
    CallReportPrinting(ProgramState &state, QWidget &window);
    ~CallReportPrinting();

    CurrentPrinter &printer() const { return *m_printer; }
    CallReport &report() const { return *m_report; }
    void print();
    // The same report on screen first; the preview can still print it.
    void preview();

private:
    ProgramState &m_state;
    QWidget &m_window;
    std::unique_ptr<CurrentPrinter> m_printer;
    std::unique_ptr<CallReport> m_report;
};
