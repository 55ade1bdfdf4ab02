#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QPagedPaintDevice;

// The printer object of the printouts: text placed at print columns counted from 1 in
// average character widths of the printer's font, one line after another, a new page when
// asked or when the page is full.
class ColumnPrinter
{
public:
    ColumnPrinter(QPagedPaintDevice *device, const QFont &font);

    bool isActive() const { return m_painter.isActive(); }
    void setBold(bool on);
    // Prints text from the given column on the current line.
    void print(int column, const QString &text);
    // Ends the current line (an empty line when nothing was printed on it).
    void endLine();
    void newPage();
    // Ends the document; false when the device could not be written.
    bool endDocument();

    int pageCount() const { return m_pages; }
    qreal columnWidth() const { return m_columnWidth; }
    qreal lineHeight() const { return m_lineHeight; }

    // A number as the old printer object printed it: a blank for the sign, the digits and a
    // trailing blank (" 5 ", "-5 ").
    static QString number(qint64 n);
    // A line of count characters c.
    static QString rule(int count, QChar c) { return QString(count, c); }

private:
    QPagedPaintDevice *m_device;
    QPainter m_painter;
    QFont m_font;
    qreal m_columnWidth = 1;
    qreal m_lineHeight = 1;
    qreal m_ascent = 0;
    qreal m_y = 0;
    int m_pages = 1;
};
