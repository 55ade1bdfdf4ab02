#include "device/widgets/LinePanel.h"

#include "device/DeviceMessages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int CellSize = 22;

// A busy line: a filled red tile with a dark border, a white corner mark and the line number
// in bold; a free line is only an outline (LampCell), so the two differ without colour.
QPixmap busyPixmap(int line, qreal ratio)
{
    QPixmap pixmap(QSize(CellSize, CellSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 0, 0), 2));
    p.setBrush(QColor(200, 20, 20));
    p.drawRoundedRect(QRectF(1.5, 1.5, CellSize - 3, CellSize - 3), 4, 4);
    QPolygonF mark;
    mark << QPointF(CellSize - 9, 2.5) << QPointF(CellSize - 2.5, 2.5) << QPointF(CellSize - 2.5, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(mark);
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

// One line's lamp: the busy image lies on it; while that is hidden the lamp draws the free
// slot of a monitored line.
class LampCell final : public QWidget
{
public:
    LampCell(int line, QWidget *parent)
        : QWidget(parent)
        , m_line(line)
    {
        setFixedSize(CellSize, CellSize);
    }
    QWidget *busyImage = nullptr;
    bool monitored = false;
    // Nobody knows the line's state (the station of a desk is away): a dashed slot with a "?".
    bool unknown = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!monitored || (busyImage && !busyImage->isHidden()))
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = p.font();
        font.setPixelSize(9);
        p.setFont(font);
        const QRectF slot = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
        p.setPen(QPen(palette().color(QPalette::Mid), 1, unknown ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(slot, 4, 4);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(slot, Qt::AlignCenter, unknown ? QStringLiteral("?") : QString::number(m_line));
    }

private:
    int m_line;
};

} // namespace

LinePanel::LinePanel(QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setSpacing(2);
    grid->setContentsMargins(2, 2, 2, 2);
    const qreal ratio = devicePixelRatioF();
    for (int line = 1; line <= LineCount; ++line) {
        auto *lamp = new LampCell(line, this);
        lamp->setObjectName(QStringLiteral("lamp%1").arg(line, 2, 10, QLatin1Char('0')));
        auto *image = new QLabel(lamp);
        image->setObjectName(QStringLiteral("lt%1").arg(line, 2, 10, QLatin1Char('0')));
        image->setPixmap(busyPixmap(line, ratio));
        image->setFixedSize(CellSize, CellSize);
        image->setToolTip(DeviceMessages::LineBusy.arg(line));
        image->setAccessibleName(DeviceMessages::LineBusy.arg(line));
        lamp->busyImage = image;
        auto *rec = new QLabel(this);
        rec->setObjectName(QStringLiteral("irec%1").arg(line));
        rec->setPixmap(recPixmap(ratio));
        rec->setFixedSize(8, 8);
        // Ten cards of four lines: one column per card.
        const int row = (line - 1) % 4;
        const int column = (line - 1) / 4;
        grid->addWidget(lamp, row, column * 2);
        grid->addWidget(rec, row, column * 2 + 1, Qt::AlignTop);
        m_lamps.append(lamp);
        m_lines.append(image);
        m_recs.append(rec);
    }
    // Hidden images keep their cell, so the panel does not jump as lines come and go.
    for (QWidget *widget : m_lamps + QList<QWidget *>(m_recs.cbegin(), m_recs.cend())) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
    ClearRecIcons();
    ClearLineIcons();
}

QWidget *LinePanel::lineImage(int line) const
{
    return (line >= 1 && line <= LineCount) ? m_lines[line - 1] : nullptr;
}

QWidget *LinePanel::lamp(int line) const
{
    return (line >= 1 && line <= LineCount) ? m_lamps[line - 1] : nullptr;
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
    m_shown.fill(false);
    for (int line = 1; line <= LineCount; ++line)
        updateLamp(line);
}

void LinePanel::setSlotCount(int count)
{
    m_slotCount = qBound(0, count, int(LineCount));
    for (int line = 1; line <= LineCount; ++line)
        updateLamp(line);
}

void LinePanel::setLineShown(int line, bool shown)
{
    if (QWidget *image = lineImage(line)) {
        m_shown[line - 1] = shown;
        image->setVisible(shown && !m_unknown);
        updateLamp(line);
    }
}

void LinePanel::setStatesUnknown(bool unknown)
{
    m_unknown = unknown;
    for (int line = 1; line <= LineCount; ++line) {
        static_cast<LampCell *>(m_lamps[line - 1])->unknown = unknown;
        m_lines[line - 1]->setVisible(m_shown[line - 1] && !unknown);
        updateLamp(line);
    }
}

void LinePanel::updateLamp(int line)
{
    auto *lamp = static_cast<LampCell *>(m_lamps[line - 1]);
    const bool busy = !m_lines[line - 1]->isHidden();
    lamp->monitored = line <= m_slotCount;
    // Lines the device does not watch are no lamps at all, unless it reports them busy.
    lamp->setVisible(lamp->monitored || busy);
    const QString name = (m_unknown ? DeviceMessages::LineUnknown
            : busy                  ? DeviceMessages::LineBusy
                                    : DeviceMessages::LineFree)
                             .arg(line);
    if (lamp->accessibleName() != name) {
        lamp->setAccessibleName(name);
        lamp->setToolTip(name);
    }
    lamp->update();
}
