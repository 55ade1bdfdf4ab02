#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

class QImage;
class QPagedPaintDevice;

// The printer object of the printouts: text placed at print columns counted from 1 in
// average character widths of the printer's font, one line after another, a new page when
// asked or when the page is full.
//
// A printout says how wide it is in columns and how many lines a full page has; the font is
// made smaller than the printer's (never larger) until that many columns fill the printable
// width and that many lines its height, so the same printout fits A4 and Letter at any
// margins. Text that would still pass the right edge (a name of wide capitals) is narrowed
// to end there instead of running off the paper.
class ColumnPrinter
{
public:
    struct PageShape {
        int columns = 120;
        int lines = 62;
    };

    ColumnPrinter(QPagedPaintDevice *device, const QFont &font, PageShape shape);

    bool isActive() const { return m_painter.isActive(); }
    void setBold(bool on);
    // Prints text from the given column on the current line.
    void print(int column, const QString &text);
    // Prints text centred on the printout's width by its measured width (trailing blanks
    // left out): a column counted in average characters centres only average text.
    void printCentred(const QString &text);
    // Ends the current line (an empty line when nothing was printed on it).
    void endLine();
    // Draws an image over the printout's width and the height of the given number of lines
    // (its proportions kept), on the next page when the rest of this one is too short.
    void printImage(const QImage &image, int lines);
    void newPage();
    // Ends the document; false when the device could not be written.
    bool endDocument();

    int pageCount() const { return m_pages; }
    // Lines a whole page holds in the fitted font: at least the page shape's, more when the
    // paper is taller than the shape's proportions.
    int linesPerPage() const;
    qreal columnWidth() const { return m_columnWidth; }
    qreal lineHeight() const { return m_lineHeight; }
    // The font the text is printed in, after fitting the page shape.
    const QFont &font() const { return m_font; }

    // A number as the old printer object printed it: a blank for the sign, the digits and a
    // trailing blank (" 5 ", "-5 ").
    static QString number(qint64 n);
    // A line of count characters c.
    static QString rule(int count, QChar c) { return QString(count, c); }

private:
    void fitFont(PageShape shape);
    void measure();
    void drawAt(qreal x, const QString &text);

    QPagedPaintDevice *m_device;
    QPainter m_painter;
    QFont m_font;
    int m_columns = 120;
    qreal m_columnWidth = 1;
    qreal m_lineHeight = 1;
    qreal m_ascent = 0;
    qreal m_y = 0;
    int m_pages = 1;
};
