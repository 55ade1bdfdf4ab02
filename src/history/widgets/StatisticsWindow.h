#pragma once

#include "common/PhoneFormat.h"
#include "history/HistoryStats.h"
#include "history/widgets/HistoryWindowBase.h"

#include <QImage>

#include <functional>

class HeatMapView;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class StatsTableModel;

// "Estatísticas": for a period and lines, the calls per day, per weekday and hour (a heat
// map), per line and the 20 most frequent numbers, received and made apart, each as a chart
// and as the table behind it; the shown one exported to CSV or PNG, all of them printed.
// The counting runs off the window's thread; like the history, the window follows the
// program folder while it is open.
class StatisticsWindow final : public HistoryWindowBase
{
    Q_OBJECT

public:
    enum Tab { PerDay, WeekdayHour, PerLine, Top, TabCount };

    StatisticsWindow(HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer,
        QWidget *parent = nullptr);
    ~StatisticsWindow() override;

    // How numbers are shown (the desk's number display setting); formatted by default.
    void setNumberFormat(std::function<QString(const QString &)> format);

    HistoryStats::Scope scope() const;
    const HistoryStats &stats() const { return m_stats; }

    void setTab(Tab tab);
    // The table behind the tab's chart (for the heat map, the direction it shows).
    StatsTable table(Tab tab) const;
    // The tab's chart as a picture.
    QImage chartImage(Tab tab);

    // A further table of the period from another part of the program, on a tab of its own after
    // these; filled again each time the period's statistics are shown. Exported like the others.
    void addPeriodTable(const QString &tabName, std::function<StatsTable(QDate from, QDate to)> fill);
    StatsTable periodTable(int at) const;

    bool exportCsv(const QString &path);
    bool exportPng(const QString &path);
    void exportCsvAsked();
    void exportPngAsked();
    void print();

signals:
    void shown();

private:
    BackgroundQuery::Job job() override;
    void showStats(HistoryStats stats);
    void fillCharts();
    QWidget *chartWidget(Tab tab) const;
    Tab currentTab() const;

    HistoryStats m_stats;

    QLineEdit *m_lines;
    QComboBox *m_heatShow;
    QTabWidget *m_tabs;
    QChartView *m_dayChart;
    HeatMapView *m_heatMap;
    QChartView *m_lineChart;
    QChartView *m_topChart;
    StatsTableModel *m_tables[TabCount];
    QLabel *m_summary;
    std::function<QString(const QString &)> m_format = formatPhoneNumber;
    struct PeriodTable {
        std::function<StatsTable(QDate, QDate)> fill;
        StatsTableModel *model;
        QWidget *view;
    };
    std::vector<PeriodTable> m_periodTables;
    void fillPeriodTables();
    // The shown tab's place among the period tables, -1 on a tab of the calls.
    int currentPeriodTable() const;
};
