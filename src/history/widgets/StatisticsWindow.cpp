/*
 * Builds the statistics window. It has fixed tabs, each a chart over a table, plus any period
 * tables added later through addPeriodTable. A run takes the calls and a scope of period days and
 * lines and computes HistoryStats off the window's thread. showStats then stores the result in
 * m_stats and refills every table and chart from it. Exports read the current tab. A period tab
 * gives its own table and a grab of its view, while a fixed tab gives table(tab) and
 * chartImage(tab). Charts are rebuilt on each run, their old series and axes removed first.
 */
#include "history/widgets/StatisticsWindow.h"

#include "common/LineSet.h"
#include "common/PhoneFormat.h"
#include "common/Prompter.h"
#include "history/HistoryCsv.h"
#include "history/HistoryIndex.h"
#include "history/HistoryMessages.h"
#include "history/HistoryPrintout.h"
#include "history/StatsTableModel.h"
#include "history/widgets/HeatMapView.h"
#include "history/widgets/PeriodPicker.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// These colours are shared by the line and bar charts, so received and made look the same on every
// tab.
const QColor ReceivedColour(33, 102, 172);
const QColor MadeColour(230, 120, 30);

QChartView *newChartView(QWidget *parent, const QString &name)
{
    auto *view = new QChartView(new QChart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(220);
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    return view;
}

void clearChart(QChart *chart)
{
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
    // deleted here.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

std::pair<QBarSet *, QBarSet *> newBarSets()
{
    // The sets have no parent; appending them to a series hands them over to it.
    auto *received = new QBarSet(HistoryMessages::ColumnReceived);
    auto *made = new QBarSet(HistoryMessages::ColumnMade);
    received->setColor(ReceivedColour);
    made->setColor(MadeColour);
    return {received, made};
}

} // namespace

StatisticsWindow::StatisticsWindow(
    HistoryIndex &index, const Clock &clock, Prompter &prompter, PrinterSelection &printer, QWidget *parent)
    : HistoryWindowBase(index, clock, prompter, printer, parent)
    , m_lines(new QLineEdit(this))
    , m_heatShow(new QComboBox(this))
    , m_tabs(new QTabWidget(this))
    , m_dayChart(newChartView(this, QStringLiteral("dayChart")))
    , m_heatMap(new HeatMapView(this))
    , m_lineChart(newChartView(this, QStringLiteral("lineChart")))
    , m_topChart(newChartView(this, QStringLiteral("topChart")))
    , m_summary(new QLabel(this))
{
    setObjectName(QStringLiteral("StatisticsWindow"));
    setWindowTitle(HistoryMessages::StatisticsTitle);
    // The window opens on this month. The picker's change signal starts no run yet, because the
    // window is not built.
    m_period->setPeriod(HistoryFilter::Period::ThisMonth);
    m_lines->setObjectName(QStringLiteral("lines"));
    m_lines->setPlaceholderText(HistoryMessages::LinesHint);
    m_heatShow->setObjectName(QStringLiteral("heatShow"));
    // The heat map offers only received or made, and setShow below matches the first item.
    m_heatShow->addItem(HistoryMessages::DirectionReceived, int(HeatMapView::Show::Received));
    m_heatShow->addItem(HistoryMessages::DirectionMade, int(HeatMapView::Show::Made));
    m_heatMap->setShow(HeatMapView::Show::Received);

    auto *top = new QHBoxLayout;
    top->addWidget(m_period);
    top->addWidget(new QLabel(HistoryMessages::LinesLabel, this));
    top->addWidget(m_lines);
    top->addStretch();

    const QString tabNames[TabCount] = {HistoryMessages::TabPerDay, HistoryMessages::TabWeekdayHour,
        HistoryMessages::TabPerLine, HistoryMessages::TabTop};
    m_tabs->setObjectName(QStringLiteral("tabs"));
    for (int t = 0; t < TabCount; ++t) {
        m_tables[t] = new StatsTableModel(this);
        auto *page = new QWidget(m_tabs);
        auto *pageLayout = new QVBoxLayout(page);
        auto *split = new QSplitter(Qt::Vertical, page);
        // The weekday-hour tab wraps the heat map in a box with its Show selector above it, so
        // m_heatMap is moved into that box.
        if (t == WeekdayHour) {
            auto *chartBox = new QWidget(split);
            auto *boxLayout = new QVBoxLayout(chartBox);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            auto *showRow = new QHBoxLayout;
            showRow->addWidget(new QLabel(HistoryMessages::HeatMapShow, chartBox));
            showRow->addWidget(m_heatShow);
            showRow->addStretch();
            boxLayout->addLayout(showRow);
            m_heatMap->setParent(chartBox);
            boxLayout->addWidget(m_heatMap, 1);
            split->addWidget(chartBox);
        } else {
            split->addWidget(chartWidget(Tab(t)));
        }
        auto *view = new QTableView(split);
        view->setObjectName(QStringLiteral("table%1").arg(t));
        view->setModel(m_tables[t]);
        view->verticalHeader()->hide();
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        split->addWidget(view);
        // The splitter gives the chart and the table space in a 3 to 2 ratio.
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        pageLayout->addWidget(split);
        m_tabs->addTab(page, tabNames[t]);
    }

    m_summary->setObjectName(QStringLiteral("summary"));
    auto *csvButton = new QPushButton(HistoryMessages::ExportCsv, this);
    auto *pngButton = new QPushButton(HistoryMessages::ExportPng, this);
    auto *printButton = new QPushButton(HistoryMessages::Print, this);
    arrange({top}, m_tabs, m_summary, {csvButton, pngButton, printButton});
    resize(900, 680);

    // The lines are read when editing ends, not on every keystroke.
    connect(m_lines, &QLineEdit::editingFinished, this, &StatisticsWindow::schedule);
    // No new run is needed here: the heat map repaints from its stored counts and the table is
    // rebuilt from m_stats.
    connect(m_heatShow, &QComboBox::currentIndexChanged, this, [this] {
        m_heatMap->setShow(HeatMapView::Show(m_heatShow->currentData().toInt()));
        m_tables[WeekdayHour]->setTable(table(WeekdayHour));
    });
    connect(csvButton, &QPushButton::clicked, this, &StatisticsWindow::exportCsvAsked);
    connect(pngButton, &QPushButton::clicked, this, &StatisticsWindow::exportPngAsked);
    connect(printButton, &QPushButton::clicked, this, &StatisticsWindow::print);
    refresh();
}

StatisticsWindow::~StatisticsWindow() = default;

HistoryStats::Scope StatisticsWindow::scope() const
{
    HistoryStats::Scope s;
    std::tie(s.from, s.to) = m_period->days(today());
    const LineSet lines = LineSet::parse(m_lines->text());
    // When the text selects all lines, the bitset is left as the Scope default. Otherwise bit l is
    // set for each line l the parsed set contains, from 0 to LineSet::MaxLine.
    if (!lines.all()) {
        for (int l = 0; l <= LineSet::MaxLine; ++l) {
            if (lines.contains(l))
                s.lines.set(std::size_t(l));
        }
        if (s.lines.none())
            s.lines.set(0); // only pieces that are no lines: nothing but calls without a line
    }
    return s;
}

void StatisticsWindow::setNumberFormat(std::function<QString(const QString &)> format)
{
    m_format = std::move(format);
    // A new run rebuilds the top table, which uses m_format.
    refresh();
}

BackgroundQuery::Job StatisticsWindow::job()
{
    const HistoryCalls calls = m_index.calls();
    const HistoryStats::Scope s = scope();
    // The worker callable captures the calls and the scope by value. The result is shown through
    // showStats.
    return BackgroundQuery::job<HistoryStats>([calls, s] { return HistoryStats::compute(calls, s); },
        [this](HistoryStats stats) { showStats(std::move(stats)); });
}

void StatisticsWindow::addPeriodTable(const QString &tabName, std::function<StatsTable(QDate, QDate)> fill)
{
    auto *model = new StatsTableModel(this);
    auto *view = new QTableView(m_tabs);
    // The object name counts period tables from 0 in the order they are added.
    view->setObjectName(QStringLiteral("periodTable%1").arg(m_periodTables.size()));
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tabs->addTab(view, tabName);
    m_periodTables.push_back({std::move(fill), model, view});
    // The new table is filled at once and again after every run.
    fillPeriodTables();
}

StatsTable StatisticsWindow::periodTable(int at) const
{
    // at() throws for an index with no period table.
    return m_periodTables.at(std::size_t(at)).model->table();
}

void StatisticsWindow::fillPeriodTables()
{
    const HistoryStats::Scope s = scope();
    // Each fill gets the days of the scope as the controls give it now.
    for (const PeriodTable &t : m_periodTables)
        t.model->setTable(t.fill(s.from, s.to));
}

int StatisticsWindow::currentPeriodTable() const
{
    // Period tabs follow the fixed ones. If TabCount is 4, tab 4 is period table 0 and tab 5 is
    // period table 1. A fixed tab gives -1.
    const int at = m_tabs->currentIndex() - TabCount;
    return at >= 0 && at < int(m_periodTables.size()) ? at : -1;
}

void StatisticsWindow::showStats(HistoryStats stats)
{
    m_stats = std::move(stats);
    for (int t = 0; t < TabCount; ++t)
        m_tables[t]->setTable(table(Tab(t)));
    fillPeriodTables();
    fillCharts();
    // The summary gives the total, then received, then made.
    m_summary->setText(HistoryMessages::StatsSummary.arg(m_stats.total.total())
                           .arg(m_stats.total.received)
                           .arg(m_stats.total.made));
    emit shown();
}

void StatisticsWindow::fillCharts()
{
    // Calls per day: two lines over a time axis.
    QChart *day = m_dayChart->chart();
    clearChart(day);
    day->setTitle(HistoryMessages::TitlePerDay);
    auto *received = new QLineSeries;
    auto *made = new QLineSeries;
    received->setName(HistoryMessages::ColumnReceived);
    made->setName(HistoryMessages::ColumnMade);
    received->setColor(ReceivedColour);
    made->setColor(MadeColour);
    // Starts at 1, so the count axis never collapses to 0..0 when there are no calls.
    int most = 1;
    for (const HistoryStats::Day &d : m_stats.perDay) {
        // The x value of a point on a date-time axis is milliseconds since the epoch, so each day
        // is placed at its start.
        const qreal x = qreal(d.day.startOfDay().toMSecsSinceEpoch());
        received->append(x, d.calls.received);
        made->append(x, d.calls.made);
        most = std::max(most, std::max(d.calls.received, d.calls.made));
    }
    // Points are marked only for fewer than 40 days, where they do not crowd the line.
    received->setPointsVisible(m_stats.perDay.size() < 40);
    made->setPointsVisible(m_stats.perDay.size() < 40);
    day->addSeries(received);
    day->addSeries(made);
    auto *time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("dd/MM"));
    // One tick per day, kept between 2 and 10: 7 days give 7 ticks, 31 days give 10, and 0 or 1
    // day give 2.
    time->setTickCount(std::clamp(int(m_stats.perDay.size()), 2, 10));
    // With no days, the axis keeps its default range.
    if (!m_stats.perDay.empty())
        time->setRange(m_stats.perDay.front().day.startOfDay(), m_stats.perDay.back().day.startOfDay());
    auto *count = new QValueAxis;
    count->setRange(0, most);
    count->setLabelFormat(QStringLiteral("%d"));
    // Rounds the range and ticks to round values, with the labels kept as integers.
    count->applyNiceNumbers();
    day->addAxis(time, Qt::AlignBottom);
    day->addAxis(count, Qt::AlignLeft);
    for (QLineSeries *s : {received, made}) {
        s->attachAxis(time);
        s->attachAxis(count);
    }

    // Calls per line: received and made side by side.
    QChart *lines = m_lineChart->chart();
    clearChart(lines);
    lines->setTitle(HistoryMessages::TitlePerLine);
    auto [lineReceived, lineMade] = newBarSets();
    QStringList lineNames;
    int mostOnLine = 1;
    for (const HistoryStats::Line &l : m_stats.perLine) {
        lineNames.append(l.line ? QString::number(l.line) : HistoryMessages::UnknownLine);
        *lineReceived << l.calls.received;
        *lineMade << l.calls.made;
        mostOnLine = std::max(mostOnLine, std::max(l.calls.received, l.calls.made));
    }
    auto *lineSeries = new QBarSeries;
    lineSeries->append(lineReceived);
    lineSeries->append(lineMade);
    lines->addSeries(lineSeries);
    auto *lineAxis = new QBarCategoryAxis;
    lineAxis->append(lineNames);
    auto *lineCount = new QValueAxis;
    lineCount->setRange(0, mostOnLine);
    lineCount->setLabelFormat(QStringLiteral("%d"));
    lineCount->applyNiceNumbers();
    lines->addAxis(lineAxis, Qt::AlignBottom);
    lines->addAxis(lineCount, Qt::AlignLeft);
    lineSeries->attachAxis(lineAxis);
    lineSeries->attachAxis(lineCount);

    // The most frequent numbers: one bar each, received and made stacked, the first on the left.
    QChart *topChart = m_topChart->chart();
    clearChart(topChart);
    topChart->setTitle(HistoryMessages::TitleTop);
    auto [topReceived, topMade] = newBarSets();
    QStringList topNames;
    int mostCalls = 1;
    // Bars named by their place, which the table below gives with the number and name: names
    // do not fit under twenty bars.
    int place = 0;
    for (auto it = m_stats.top.begin(); it != m_stats.top.end(); ++it) {
        topNames.append(QStringLiteral("%1º").arg(++place));
        *topReceived << it->calls.received;
        *topMade << it->calls.made;
        // The bars are stacked, so the axis must reach the largest total, not the larger of
        // received and made.
        mostCalls = std::max(mostCalls, it->calls.total());
    }
    auto *topSeries = new QStackedBarSeries;
    topSeries->append(topReceived);
    topSeries->append(topMade);
    topChart->addSeries(topSeries);
    auto *names = new QBarCategoryAxis;
    names->append(topNames);
    auto *topCount = new QValueAxis;
    topCount->setRange(0, mostCalls);
    topCount->setLabelFormat(QStringLiteral("%d"));
    topCount->applyNiceNumbers();
    topChart->addAxis(names, Qt::AlignBottom);
    topChart->addAxis(topCount, Qt::AlignLeft);
    topSeries->attachAxis(names);
    topSeries->attachAxis(topCount);

    // The heat map takes the whole matrix; which count it shades follows its own Show setting.
    m_heatMap->setCounts(m_stats.weekdayHour);
}

QWidget *StatisticsWindow::chartWidget(Tab tab) const
{
    switch (tab) {
    case PerDay:
        return m_dayChart;
    case WeekdayHour:
        return m_heatMap;
    case PerLine:
        return m_lineChart;
    default:
        return m_topChart;
    }
}

StatisticsWindow::Tab StatisticsWindow::currentTab() const
{
    // Past the fixed tabs this value names no Tab. table() and chartWidget() then fall to their
    // default branch, the top numbers.
    return Tab(m_tabs->currentIndex());
}

void StatisticsWindow::setTab(Tab tab)
{
    m_tabs->setCurrentIndex(tab);
}

StatsTable StatisticsWindow::table(Tab tab) const
{
    switch (tab) {
    case PerDay:
        return m_stats.dayTable();
    case WeekdayHour:
        // true asks for the received counts, false for the made ones.
        return m_stats.weekdayHourTable(
            HeatMapView::Show(m_heatShow->currentData().toInt()) == HeatMapView::Show::Received);
    case PerLine:
        return m_stats.lineTable();
    default:
        return m_stats.topTable(m_format);
    }
}

QImage StatisticsWindow::chartImage(Tab tab)
{
    QWidget *w = chartWidget(tab);
    // A chart on a tab that was never shown can still be very small. It is resized to at least 760
    // by 300, or to its size hint where that is larger, before the grab.
    if (w->size().width() < 200 || w->size().height() < 150)
        w->resize(w->sizeHint().expandedTo(QSize(760, 300)));
    return w->grab().toImage();
}

bool StatisticsWindow::exportCsv(const QString &path)
{
    QSaveFile file(path);
    const int extra = currentPeriodTable();
    const StatsTable shown = extra >= 0 ? periodTable(extra) : table(currentTab());
    if (!file.open(QIODevice::WriteOnly) || file.write(HistoryCsv::table(shown)) < 0 || !file.commit()) {
        m_prompter.message(
            HistoryMessages::CannotWrite.arg(QDir::toNativeSeparators(path), file.errorString()),
            Prompter::Icon::Exclamation);
        return false;
    }
    return true;
}

bool StatisticsWindow::exportPng(const QString &path)
{
    QSaveFile file(path);
    const int extra = currentPeriodTable();
    const QImage image
        = extra >= 0 ? m_periodTables[std::size_t(extra)].view->grab().toImage() : chartImage(currentTab());
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        m_prompter.message(
            HistoryMessages::CannotWrite.arg(QDir::toNativeSeparators(path), file.errorString()),
            Prompter::Icon::Exclamation);
        return false;
    }
    return true;
}

void StatisticsWindow::exportCsvAsked()
{
    // Tabs are counted from 1 in the suggested name, so the per-day tab suggests
    // estatisticas-1.csv.
    const QString name = QStringLiteral("estatisticas-%1.csv").arg(currentTab() + 1);
    const QString path = m_prompter.saveFile(
        HistoryMessages::SaveCsvTitle, QDir::home().filePath(name), HistoryMessages::CsvFilter);
    // exportCsv reports a failure itself; nothing is said on success.
    if (!path.isEmpty())
        exportCsv(path);
}

void StatisticsWindow::exportPngAsked()
{
    const QString name = QStringLiteral("estatisticas-%1.png").arg(currentTab() + 1);
    const QString path = m_prompter.saveFile(
        HistoryMessages::SavePngTitle, QDir::home().filePath(name), HistoryMessages::PngFilter);
    if (!path.isEmpty())
        exportPng(path);
}

void StatisticsWindow::print()
{
    QList<StatsTable> tables;
    QList<QImage> charts;
    // The printout holds every fixed tab's table and chart. Charts are grabbed through chartImage
    // so tabs never shown still get a usable size.
    for (int t = 0; t < TabCount; ++t) {
        tables.append(table(Tab(t)));
        charts.append(chartImage(Tab(t)));
    }
    const QString heading = HistoryMessages::PrintStatsHeading.arg(m_period->text(today()));
    // Only Failed is reported; other results pass without a message.
    if (HistoryPrintout::printTables(m_printer, heading, tables, charts) == HistoryPrintout::Result::Failed)
        m_prompter.message(HistoryMessages::PrintFailed, Prompter::Icon::Exclamation);
}
