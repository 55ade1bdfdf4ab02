/*
 * Owns the current printer and the call report built over the call list, call log, settings and
 * phone-book names. print hands straight to the report, while preview checks permission and a read
 * file first.
 */
#include "app/widgets/CallReportPrinting.h"

#include "app/ProgramState.h"
#include "common/Prompter.h"
#include "printing/CallReport.h"
#include "printing/PrintMessages.h"
#include "printing/widgets/CurrentPrinter.h"
#include "settings/UserLevel.h"

// m_printer is declared before m_report, so it already exists when the report is given *m_printer.
CallReportPrinting::CallReportPrinting(ProgramState &state, QWidget &window)
    : m_state(state)
    , m_window(window)
    , m_printer(std::make_unique<CurrentPrinter>(state.prompter))
    , m_report(std::make_unique<CallReport>(state.callList, state.callLog, state.settings, state.prompter,
          *m_printer, state.phoneBook.nameLookup()))
{
    m_report->setLoader(&state.callLogLoader);
    m_report->followDeskSettings(&state.desk);
}

CallReportPrinting::~CallReportPrinting() = default;

void CallReportPrinting::print()
{
    m_report->printReport();
}

void CallReportPrinting::preview()
{
    // A junior user is refused before the file check; with no file read yet there is nothing to
    // preview.
    if (UserLevel::isJunior(m_state.settings)) {
        m_state.prompter.warn(UserLevel::NoPermission);
        return;
    }
    if (m_state.callLog.ChosenFile.isEmpty()) {
        m_state.prompter.warn(PrintMessages::ReadFirst);
        return;
    }
    m_printer->preview(
        &m_window, [this](PrinterSelection &selection) { m_report->renderPreview(selection); });
}
