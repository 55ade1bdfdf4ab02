#include "printing/ColumnPrinter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

ColumnPrinter::ColumnPrinter(QPagedPaintDevice *device, const QFont &font)
    : m_device(device)
    , m_font(font)
{
    if (!m_device || !m_painter.begin(m_device))
        return;
    // Metrics of the device, so columns and lines are measured at the printer's resolution.
    const QFontMetricsF metrics(m_font, m_device);
    m_columnWidth = metrics.averageCharWidth();
    m_lineHeight = metrics.lineSpacing();
    m_ascent = metrics.ascent();
    m_painter.setFont(QFont(m_font, m_device));
    m_painter.setPen(Qt::black);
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
    // A line that no longer fits starts the next page, as a printer does at its bottom margin.
    if (m_y > 0 && m_y + m_lineHeight > m_device->height())
        newPage();
    const qreal x = (std::max(column, 1) - 1) * m_columnWidth;
    m_painter.drawText(QPointF(x, m_y + m_ascent), text);
}

void ColumnPrinter::endLine()
{
    m_y += m_lineHeight;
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
