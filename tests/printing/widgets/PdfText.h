#pragma once

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>

#include <QStringList>
#include <cmath>

// With DUVCID_KEEP_PDF naming a folder, a test's PDF is copied there under the given name
// (to look at it, or to render it for the documentation).
inline void keepPdf(const QString &pdf, const QString &name)
{
    const QString dir = qEnvironmentVariable("DUVCID_KEEP_PDF");
    if (dir.isEmpty())
        return;
    QFile::remove(dir + u'/' + name);
    QFile::copy(pdf, dir + u'/' + name);
}

// The text of a PDF as `pdftotext -layout` lays it out, one string per page.
inline QStringList pdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Lines of a page that contain text.
inline QStringList textLines(const QString &page)
{
    QStringList out;
    for (const QString &l : page.split(u'\n'))
        if (!l.trimmed().isEmpty())
            out.append(l);
    return out;
}

// Words of a PDF page with their left edge in points, grouped into lines by their top edge.
struct PdfWord {
    double x;
    QString text;
};
using PdfLine = QList<PdfWord>;

inline QList<QList<PdfLine>> pdfWordLines(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<QList<PdfLine>> pages;
    double lastY = -1;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pages.append(QList<PdfLine>());
            lastY = -1;
            continue;
        }
        const double y = m.captured(2).toDouble();
        if (pages.isEmpty())
            pages.append(QList<PdfLine>());
        if (pages.last().isEmpty() || std::abs(y - lastY) > 0.5)
            pages.last().append(PdfLine());
        lastY = y;
        pages.last().last().append(PdfWord {m.captured(1).toDouble(), m.captured(3)});
    }
    return pages;
}

// The words of each PDF page with their boxes in points (origin top left), and the page size.
struct PdfBox {
    double xMin, yMin, xMax, yMax;
    QString text;
};
struct PdfPage {
    double width = 0, height = 0;
    QList<PdfBox> words;
};

inline QList<PdfPage> pdfBoxes(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression item(
        QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|<word xMin=\"([0-9.]+)\" "
                       "yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfPage> pages;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            pages.append(PdfPage {m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (!pages.isEmpty()) {
            pages.last().words.append(PdfBox {m.captured(3).toDouble(), m.captured(4).toDouble(),
                m.captured(5).toDouble(), m.captured(6).toDouble(), m.captured(7)});
        }
    }
    return pages;
}

// The point size at which font draws text as wide as the word is printed: the size of the
// printout's font for a word printed as the font draws it, less for a word narrowed to end at
// the paper's edge. A font of 1000 pixels to the em is 1000 points wide per em in the PDF.
inline double printedSize(const PdfBox &word, const QFont &font)
{
    QFont f(font);
    f.setPixelSize(1000);
    f.setHintingPreference(QFont::PreferNoHinting);
    const double advance = QFontMetricsF(f).horizontalAdvance(word.text);
    return advance > 0 ? (word.xMax - word.xMin) * 1000 / advance : 0;
}

// Start positions of the given texts, searched one after the other along the line; -1 for
// a text that does not follow the previous one.
inline QList<int> positionsOf(const QString &line, const QStringList &texts)
{
    QList<int> out;
    qsizetype from = 0;
    for (const QString &t : texts) {
        const qsizetype at = from < 0 ? -1 : line.indexOf(t, from);
        out.append(int(at));
        from = at < 0 ? -1 : at + t.size();
    }
    return out;
}

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
