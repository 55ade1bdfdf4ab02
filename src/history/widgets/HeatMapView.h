#pragma once

#include "history/HistoryStats.h"

#include <QWidget>

// The calls of each weekday (rows, Monday first) and hour (columns) as shades of one colour,
// the count written in each cell; Qt Charts has no such chart.
class HeatMapView final : public QWidget
{
    Q_OBJECT

public:
    enum class Show { All, Received, Made };

    explicit HeatMapView(QWidget *parent = nullptr);

    void setCounts(const std::array<std::array<HistoryStats::Counts, 24>, 7> &counts);
    void setShow(Show show);
    int value(int weekday, int hour) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<std::array<HistoryStats::Counts, 24>, 7> m_counts {};
    Show m_show = Show::All;
};
