/*
 * Paints a 7 by 24 grid of call counts, with one row per weekday and one column per hour. Each
 * cell is shaded between white and one fixed colour in proportion to the busiest cell. setCounts
 * and setShow only store their input and ask for a repaint. value() picks received, made or both
 * from the stored counts. paintEvent works out the label width, header height and cell size from
 * the widget's current size on every paint.
 */
#include "history/widgets/HeatMapView.h"

#include "history/HistoryMessages.h"

#include <QPainter>

HeatMapView::HeatMapView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("heatMap"));
    setMinimumSize(480, 200);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void HeatMapView::setCounts(const std::array<std::array<HistoryStats::Counts, 24>, 7> &counts)
{
    m_counts = counts;
    update();
}

void HeatMapView::setShow(Show show)
{
    m_show = show;
    update();
}

int HeatMapView::value(int weekday, int hour) const
{
    const HistoryStats::Counts &c = m_counts[std::size_t(weekday)][std::size_t(hour)];
    return m_show == Show::All ? c.total() : m_show == Show::Received ? c.received : c.made;
}

QSize HeatMapView::sizeHint() const
{
    return {760, 260};
}

void HeatMapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics fm(font());
    int labelWidth = 0;
    for (const QString &d : HistoryMessages::Weekdays)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(d));
    // Adds a ten-pixel gap between the widest weekday label and the first column.
    labelWidth += 10;
    const int top = fm.height() + 6;
    // Columns and rows share what is left after the labels, the hour header and a 4-pixel margin.
    // For example, 760 wide with 70 of labels leaves 686 / 24 ≈ 28.6 pixels per column.
    const qreal cellW = qreal(width() - labelWidth - 4) / 24;
    const qreal cellH = qreal(height() - top - 4) / 7;
    // The busiest cell under the current Show sets the full shade. It is found before any painting
    // so every cell is scaled against the same peak.
    int most = 0;
    for (int d = 0; d < 7; ++d)
        for (int h = 0; h < 24; ++h)
            most = std::max(most, value(d, h));

    p.setPen(palette().color(QPalette::Text));
    for (int h = 0; h < 24; ++h) {
        const QRectF r(labelWidth + h * cellW, 0, cellW, top);
        p.drawText(r, Qt::AlignCenter, QString::number(h));
    }
    const QColor hot(178, 34, 34);
    for (int d = 0; d < 7; ++d) {
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRectF(0, top + d * cellH, labelWidth - 6, cellH), Qt::AlignRight | Qt::AlignVCenter,
            HistoryMessages::Weekdays[d]);
        for (int h = 0; h < 24; ++h) {
            const int v = value(d, h);
            // Each cell is one pixel smaller than its slot, which leaves a thin gap as a grid
            // line.
            const QRectF cell(labelWidth + h * cellW, top + d * cellH, cellW - 1, cellH - 1);
            // White for no calls, deepening to the colour of the busiest hour.
            const qreal share = most > 0 ? qreal(v) / most : 0;
            // Each channel moves linearly from 1 (white) toward the hot colour. A share of 0.5
            // lands halfway between white and the hot colour in every channel.
            const QColor shade = QColor::fromRgbF(
                1 - share * (1 - hot.redF()), 1 - share * (1 - hot.greenF()), 1 - share * (1 - hot.blueF()));
            p.fillRect(cell, shade);
            // The count is written only where it fits with 2 pixels to spare. On cells deeper than
            // 0.55 of the peak it is drawn in white so it stays readable.
            if (v > 0 && cellW > fm.horizontalAdvance(QString::number(v)) + 2) {
                p.setPen(share > 0.55 ? Qt::white : Qt::black);
                p.drawText(cell, Qt::AlignCenter, QString::number(v));
            }
        }
    }
}
