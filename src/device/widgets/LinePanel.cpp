#include "device/widgets/LinePanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int CellSize = 22;

// A busy line: a red rounded tile with the line number.
QPixmap busyPixmap(int line, qreal ratio)
{
    QPixmap pixmap(QSize(CellSize, CellSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawRoundedRect(QRectF(1.5, 1.5, CellSize - 3, CellSize - 3), 4, 4);
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, CellSize, CellSize), Qt::AlignCenter, QString::number(line));
    return pixmap;
}

// The recording mark: a small red dot.
QPixmap recPixmap(qreal ratio)
{
    QPixmap pixmap(QSize(8, 8) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(QRectF(1, 1, 6, 6));
    return pixmap;
}

} // namespace

LinePanel::LinePanel(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    const qreal ratio = devicePixelRatioF();
    for (int line = 1; line <= LineCount; ++line) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("lt%1").arg(line, 2, 10, QLatin1Char('0')));
        image->setPixmap(busyPixmap(line, ratio));
        image->setFixedSize(CellSize, CellSize);
        image->setToolTip(QStringLiteral("Linha %1 ocupada").arg(line));
        auto *rec = new QLabel(this);
        rec->setObjectName(QStringLiteral("irec%1").arg(line));
        rec->setPixmap(recPixmap(ratio));
        rec->setFixedSize(8, 8);
        // Ten cards of four lines: one column per card.
        const int row = (line - 1) % 4;
        const int column = (line - 1) / 4;
        grid->addWidget(image, row, column * 2);
        grid->addWidget(rec, row, column * 2 + 1, Qt::AlignTop);
        m_lines.append(image);
        m_recs.append(rec);
    }
    // Hidden images keep their cell, so the panel does not jump as lines come and go.
    for (QLabel *label : m_lines + m_recs) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    ClearRecIcons();
    ClearLineIcons();
}

QWidget *LinePanel::lineImage(int line) const
{
    return (line >= 1 && line <= LineCount) ? m_lines[line - 1] : nullptr;
}

QWidget *LinePanel::recImage(int line) const
{
    return (line >= 1 && line <= LineCount) ? m_recs[line - 1] : nullptr;
}

void LinePanel::ClearRecIcons()
{
    for (QLabel *rec : std::as_const(m_recs))
        rec->hide();
}

void LinePanel::ClearLineIcons()
{
    for (QLabel *image : std::as_const(m_lines))
        image->hide();
    update();
}

void LinePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const QColor outline = palette().color(QPalette::Mid);
    const QColor text = palette().color(QPalette::PlaceholderText);
    for (int i = 0; i < qMin(m_slotCount, int(m_lines.size())); ++i) {
        const QLabel *image = m_lines[i];
        if (image->isVisible())
            continue;
        const QRectF slot = QRectF(image->geometry()).adjusted(2.5, 2.5, -2.5, -2.5);
        p.setPen(QPen(outline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(slot, 4, 4);
        p.setPen(text);
        p.drawText(slot, Qt::AlignCenter, QString::number(i + 1));
    }
}

void LinePanel::setSlotCount(int count)
{
    m_slotCount = qBound(0, count, int(LineCount));
    update();
}

void LinePanel::setLineShown(int line, bool shown)
{
    if (QWidget *image = lineImage(line)) {
        image->setVisible(shown);
        update();
    }
}
