#pragma once

#include "common/PhoneFormat.h"
#include "history/HistoryStats.h"

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <functional>

class BusyIndicator;
class Clock;
class HeatMapView;
class HistoryIndex;
class PeriodPicker;
class PrinterSelection;
class Prompter;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class StatsTableModel;

// "Estatísticas": for a period and lines, the calls per day, per weekday and hour (a heat
// map), per line and the 20 most frequent numbers, received and made apart, each as a chart
// and as the table behind it; the shown one exported to CSV or PNG, all of them printed.
// The counting runs off the window's thread.
class StatisticsWindow final : public QWidget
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
    void refresh();
    // "Atualizar": reads the program folder again (downloads and logs written since), then counts.
    void reload();
    bool isWorking() const;
    void waitUntilShown();
    const HistoryStats &stats() const { return m_stats; }

    void setTab(Tab tab);
    // The table behind the tab's chart (for the heat map, the direction it shows).
    StatsTable table(Tab tab) const;
    // The tab's chart as a picture.
    QImage chartImage(Tab tab);

    bool exportCsv(const QString &path);
    bool exportPng(const QString &path);
    void exportCsvAsked();
    void exportPngAsked();
    void print();

signals:
    void shown();

private:
    void schedule();
    void showResult();
    void fillCharts();
    QWidget *chartWidget(Tab tab) const;
    Tab currentTab() const;

    HistoryIndex &m_index;
    const Clock &m_clock;
    Prompter &m_prompter;
    PrinterSelection &m_printer;
    HistoryStats m_stats;
    QFutureWatcher<HistoryStats> m_watcher;
    bool m_again = false;

    PeriodPicker *m_period;
    QLineEdit *m_lines;
    QComboBox *m_heatShow;
    QTabWidget *m_tabs;
    QChartView *m_dayChart;
    HeatMapView *m_heatMap;
    QChartView *m_lineChart;
    QChartView *m_topChart;
    StatsTableModel *m_tables[TabCount];
    QLabel *m_summary;
    QLabel *m_skipped;
    BusyIndicator *m_busy;
    std::function<QString(const QString &)> m_format = formatPhoneNumber;
};
