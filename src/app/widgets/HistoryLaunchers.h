#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class CallerCards;
class CurrentPrinter;
class HistoryWindow;
class ProgramState;
class QWidget;
class StatisticsWindow;
struct StatsTable;

// "Histórico de chamadas", "Chamadas de hoje" and "Estatísticas": one window each, made on
// first use and brought up afterwards.
class HistoryLaunchers final : public QObject
{
    Q_OBJECT
public:
    HistoryLaunchers(ProgramState &state, CurrentPrinter &printer, CallerCards &cards, QWidget &window);

    void openHistory();
    void openToday();
    void openStatistics();
    // Numbers as the preferences show them, read at each use: a change applies at the next refresh.
    std::function<QString(const QString &)> numberDisplay() const;
    // A further table of the period for "Estatísticas" (StatisticsWindow::addPeriodTable).
    void addStatisticsTable(const QString &tabName, std::function<StatsTable(QDate from, QDate to)> fill);
    StatisticsWindow *statisticsWindow() const;

private:
    ProgramState &m_state;
    CurrentPrinter &m_printer;
    CallerCards &m_cards;
    QWidget &m_window;
    QPointer<HistoryWindow> m_history;
    QPointer<StatisticsWindow> m_statistics;
    QList<QPair<QString, std::function<StatsTable(QDate, QDate)>>> m_statisticsTables;
};
