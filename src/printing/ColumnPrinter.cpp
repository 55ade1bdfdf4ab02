#include "printing/ColumnPrinter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>

namespace {

// Below this the printout is no longer readable; a page too small for it overflows instead.
constexpr qreal SmallestPointSize = 4;

} // namespace

ColumnPrinter::ColumnPrinter(QPagedPaintDevice *device, const QFont &font, PageShape shape)
    : m_device(device)
    , m_font(font)
    , m_columns(shape.columns)
{
    if (!m_device || !m_painter.begin(m_device))
        return;
    fitFont(shape);
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
}

void ColumnPrinter::measure()
{
    // Metrics of the device, so columns and lines are measured at the printer's resolution.
    const QFontMetricsF metrics(m_font, m_device);
    m_columnWidth = metrics.averageCharWidth();
    m_lineHeight = metrics.lineSpacing();
    m_ascent = metrics.ascent();
}

void ColumnPrinter::fitFont(PageShape shape)
{
    m_font = QFont(m_font, m_device);
    if (m_font.pointSizeF() <= 0)
        m_font.setPointSizeF(10);
    measure();
    const qreal width = m_device->width();
    const qreal height = m_device->height();
    // Widths and heights grow with the point size, so one ratio brings both inside; hinting
    // makes the metrics not quite proportional, hence the few small steps after it.
    const qreal ratio
        = std::min(width / (shape.columns * m_columnWidth), height / (shape.lines * m_lineHeight));
    if (ratio >= 1)
        return;
    qreal size = std::max(SmallestPointSize, m_font.pointSizeF() * ratio);
    for (int step = 0; step < 20; ++step) {
        m_font.setPointSizeF(size);
        measure();
        if (shape.columns * m_columnWidth <= width && shape.lines * m_lineHeight <= height)
            break;
        if (size <= SmallestPointSize)
            break;
        size = std::max(SmallestPointSize, size * 0.99);
    }
}

void ColumnPrinter::setBold(bool on)
{
    QFont f(m_font, m_device);
    f.setBold(on);
    if (m_painter.isActive())
        m_painter.setFont(f);
}

void ColumnPrinter::print(int column, const QString &text)
{
    if (!m_painter.isActive())
        return;
    drawAt((std::max(column, 1) - 1) * m_columnWidth, text);
}

void ColumnPrinter::printCentred(const QString &text)
{
    if (!m_painter.isActive())
        return;
    QString visible = text;
    while (visible.endsWith(u' '))
        visible.chop(1);
    const qreal textWidth = QFontMetricsF(m_painter.font(), m_device).horizontalAdvance(visible);
    drawAt(std::max<qreal>(0, (m_columns * m_columnWidth - textWidth) / 2), text);
}

void ColumnPrinter::drawAt(qreal x, const QString &text)
{
    // A line that no longer fits starts the next page, as a printer does at its bottom margin.
    if (m_y > 0 && m_y + m_lineHeight > m_device->height())
        newPage();
    const qreal room = m_device->width() - x;
    const qreal textWidth = QFontMetricsF(m_painter.font(), m_device).horizontalAdvance(text);
    if (textWidth <= room || room <= 0) {
        m_painter.drawText(QPointF(x, m_y + m_ascent), text);
        return;
    }
    m_painter.save();
    m_painter.translate(x, m_y + m_ascent);
    m_painter.scale(room / textWidth, 1);
    m_painter.drawText(QPointF(0, 0), text);
    m_painter.restore();
}

void ColumnPrinter::endLine()
{
    m_y += m_lineHeight;
}

void ColumnPrinter::printImage(const QImage &image, int lines)
{
    if (!m_painter.isActive() || image.isNull() || lines <= 0)
        return;
    const qreal height = lines * m_lineHeight;
    if (m_y > 0 && m_y + height > m_device->height())
        newPage();
    const QSizeF size
        = QSizeF(image.size()).scaled(QSizeF(m_columns * m_columnWidth, height), Qt::KeepAspectRatio);
    m_painter.drawImage(QRectF(QPointF(0, m_y), size), image);
    m_y += height;
}

int ColumnPrinter::linesPerPage() const
{
    if (!m_device || m_lineHeight <= 0)
        return 1;
    return std::max(1, int(m_device->height() / m_lineHeight));
}

void ColumnPrinter::newPage()
{
    if (!m_painter.isActive())
        return;
    m_device->newPage();
    ++m_pages;
    m_y = 0;
}

bool ColumnPrinter::endDocument()
{
    if (!m_painter.isActive())
        return false;
    return m_painter.end();
}

QString ColumnPrinter::number(qint64 n)
{
    return (n < 0 ? QString::number(n) : u' ' + QString::number(n)) + u' ';
}
