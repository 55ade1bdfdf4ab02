/*
 * Opens the call-history and statistics windows for the main window. Each is made on first use
 * from the program's history, clock, prompter and printer, and is brought to the front afterwards.
 * Both windows share one number formatter that reads the desk preference at each call. Extra
 * statistics tables are kept in a list, so a window made later gets all of them, while a window
 * already open gets each one as it is added.
 */
#include "app/widgets/HistoryLaunchers.h"

#include "app/ProgramState.h"
#include "common/PhoneFormat.h"
#include "common/widgets/WindowPlacement.h"
#include "history/widgets/HistoryWindow.h"
#include "history/widgets/StatisticsWindow.h"
#include "notify/widgets/CallerCards.h"
#include "printing/widgets/CurrentPrinter.h"

HistoryLaunchers::HistoryLaunchers(
    ProgramState &state, CurrentPrinter &printer, CallerCards &cards, QWidget &window)
    : QObject(&window)
    , m_state(state)
    , m_printer(printer)
    , m_cards(cards)
    , m_window(window)
{
}

std::function<QString(const QString &)> HistoryLaunchers::numberDisplay() const
{
    const DeskSettings &desk = m_state.desk;
    // The lambda holds a reference to the desk settings, not a copy of formatNumbers, so a changed
    // preference applies without rebuilding the function; ProgramState must outlive the windows.
    return [&desk](const QString &number) { return displayPhoneNumber(number, desk.formatNumbers); };
}

void HistoryLaunchers::openHistory()
{
    // QPointer turns null when the window is destroyed, so a deleted window is built again here.
    if (!m_history) {
        m_history = new HistoryWindow(m_state.history, m_state.clock, m_state.prompter, m_printer, &m_window);
        connect(m_history, &HistoryWindow::cardRequested, &m_cards, &CallerCards::open);
        m_history->setNumberFormat(numberDisplay());
        m_history->setNameLookup(m_state.phoneBook.nameLookup());
        WindowPlacement::attach(m_history, &m_window, QStringLiteral("Historico"));
    } else {
        // The else branch runs only when the window already exists; a new window needs no refresh.
        m_history->refresh(); // with the calls that came since
    }
    m_history->show();
    m_history->raise();
    m_history->activateWindow();
}

void HistoryLaunchers::openToday()
{
    openHistory();
    // openHistory has just made m_history non-null, so this call always has a window.
    m_history->showToday();
}

void HistoryLaunchers::openStatistics()
{
    if (!m_statistics) {
        m_statistics
            = new StatisticsWindow(m_state.history, m_state.clock, m_state.prompter, m_printer, &m_window);
        m_statistics->setNumberFormat(numberDisplay());
        // Replays every table added before the window existed.
        for (const auto &[name, fill] : std::as_const(m_statisticsTables))
            m_statistics->addPeriodTable(name, fill);
        WindowPlacement::attach(m_statistics, &m_window, QStringLiteral("Estatisticas"));
    }
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void HistoryLaunchers::addStatisticsTable(
    const QString &tabName, std::function<StatsTable(QDate, QDate)> fill)
{
    // Kept even while the window exists, so a window built again later gets it too.
    m_statisticsTables.append({tabName, fill});
    if (m_statistics)
        m_statistics->addPeriodTable(tabName, std::move(fill));
}

StatisticsWindow *HistoryLaunchers::statisticsWindow() const
{
    return m_statistics;
}
