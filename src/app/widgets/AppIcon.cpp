/*
 * Paints the program's artwork with QPainter, scaled from a single size. pixmap draws a rounded
 * gradient square with a white handset and two quarter-circle waves, and icon gathers that square
 * at seven sizes into one QIcon. logo puts the square at the left of a strip four times as wide
 * and writes the name and a subtitle beside it.
 */
#include "app/widgets/AppIcon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void drawHandset(QPainter &p, const QRectF &r)
{
    // A telephone handset: two ear/mouth pieces joined by a curved grip.
    QPainterPath path;
    const qreal w = r.width();
    const qreal h = r.height();
    // Every point is a fraction of r, so the same shape fills any rectangle it is given.
    path.moveTo(r.left() + 0.18 * w, r.top() + 0.12 * h);
    path.cubicTo(r.left() + 0.02 * w, r.top() + 0.30 * h, r.left() + 0.20 * w, r.top() + 0.75 * h,
        r.left() + 0.62 * w, r.top() + 0.90 * h);
    path.lineTo(r.left() + 0.78 * w, r.top() + 0.74 * h);
    path.lineTo(r.left() + 0.62 * w, r.top() + 0.60 * h);
    path.lineTo(r.left() + 0.52 * w, r.top() + 0.68 * h);
    path.cubicTo(r.left() + 0.40 * w, r.top() + 0.60 * h, r.left() + 0.34 * w, r.top() + 0.50 * h,
        r.left() + 0.30 * w, r.top() + 0.40 * h);
    path.lineTo(r.left() + 0.40 * w, r.top() + 0.30 * h);
    path.lineTo(r.left() + 0.30 * w, r.top() + 0.06 * h);
    path.closeSubpath();
    p.fillPath(path, Qt::white);
}

} // namespace

namespace AppIcon {

QPixmap pixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, QColor(0x2B, 0x7B, 0xD8));
    g.setColorAt(1, QColor(0x12, 0x3F, 0x86));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // A 4% margin on each side and corners rounded at 20% of the size; at 64 pixels the square
    // spans 2.56 to 61.44 with 12.8-pixel corners.
    p.drawRoundedRect(QRectF(0.04 * size, 0.04 * size, 0.92 * size, 0.92 * size), 0.2 * size, 0.2 * size);
    drawHandset(p, QRectF(0.14 * size, 0.14 * size, 0.62 * size, 0.72 * size));
    // Caller-ID waves.
    QPen wave(QColor(0xFF, 0xD2, 0x4A), qMax(1.0, size * 0.06), Qt::SolidLine, Qt::RoundCap);
    // The pen is 6% of the size but at least 1 pixel, so at 16 pixels it is 1.0 instead of 0.96.
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 2; ++i) {
        const qreal r = size * (0.16 + 0.12 * i);
        // Angles are in sixteenths of a degree, so each arc runs a quarter turn counter-clockwise
        // from three o'clock; at 64 pixels the radii are 10.24 and 17.92 around (39.68, 23.04).
        p.drawArc(QRectF(0.62 * size - r, 0.36 * size - r, 2 * r, 2 * r), 0, 90 * 16);
    }
    return pm;
}

QIcon icon()
{
    QIcon ic;
    for (int s : {16, 22, 32, 48, 64, 128, 256})
        ic.addPixmap(pixmap(s));
    return ic;
}

QPixmap logo(int height)
{
    const int width = height * 4;
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(0, 0, pixmap(height));
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // Integer arithmetic: at a height of 40 the name is 18 pixels high, bottom-aligned in the top
    // 24 rows, and the subtitle is 8 pixels high from row 25.
    f.setPixelSize(height * 45 / 100);
    p.setFont(f);
    p.setPen(QColor(0x12, 0x3F, 0x86));
    p.drawText(QRect(height + height / 6, 0, width - height, height * 62 / 100),
        Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("DuvCid"));
    QFont small(QStringLiteral("Arial"));
    small.setPixelSize(height * 20 / 100);
    p.setFont(small);
    p.setPen(QColor(0x44, 0x44, 0x44));
    p.drawText(QRect(height + height / 6, height * 64 / 100, width - height, height * 30 / 100),
        Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Identificador de chamadas"));
    return pm;
}

} // namespace AppIcon
