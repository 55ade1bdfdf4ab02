/*
 * Draws three small modem pictures at construction time, one for sending, one for receiving and
 * one for idle. Each goes on its own QLabel with a tooltip and an accessible name. showImage then
 * keeps exactly one of them visible. It copies the shown label's name into the panel's own
 * accessible name, so a screen reader reading the panel hears the current state.
 */
#include "device/widgets/LinkActivityImages.h"

#include "device/DeviceMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// Logical pixels; the pixmap is scaled by the device pixel ratio, so an 18 by 18 image becomes 36
// by 36 real pixels at ratio 2.
constexpr int Size = 18;

// A small modem box with two lamps; the lit lamp tells the direction.
QPixmap modemPixmap(ActivityImage kind, qreal ratio)
{
    QPixmap pixmap(QSize(Size, Size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(200, 200, 205));
    // The box body spans y 5.5 to 14.5, leaving space above and below so the lamps read as a
    // device front.
    p.drawRoundedRect(QRectF(1.5, 5.5, Size - 3, Size - 9), 2, 2);
    const QColor dark(90, 90, 90);
    // Only the lamp matching the kind is lit: Tx lights the left lamp orange, Rx lights the right
    // lamp green, and Off leaves both dark, so the three images differ by position as well as
    // colour.
    const QColor txColour = kind == ActivityImage::Tx ? QColor(255, 170, 0) : dark;
    const QColor rxColour = kind == ActivityImage::Rx ? QColor(40, 210, 60) : dark;
    p.setPen(Qt::NoPen);
    p.setBrush(txColour);
    p.drawEllipse(QRectF(4, 8.5, 4, 4));
    p.setBrush(rxColour);
    p.drawEllipse(QRectF(10, 8.5, 4, 4));
    return pixmap;
}

// The label's accessible name equals its tooltip; showImage later reads it back to build the panel
// name.
QLabel *makeImage(QWidget *parent, const char *name, ActivityImage kind, const QString &tip)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The ratio is read once from the parent at creation, so the pixmaps are not redrawn if the
    // window later moves to a screen with another scale.
    label->setPixmap(modemPixmap(kind, parent->devicePixelRatioF()));
    label->setFixedSize(Size, Size);
    label->setToolTip(tip);
    label->setAccessibleName(tip);
    return label;
}

} // namespace

LinkActivityImages::LinkActivityImages(QWidget *parent)
    : QWidget(parent)
{
    // The three images lie on the same spot; only one is shown.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tx = makeImage(this, "modemtx", ActivityImage::Tx, DeviceMessages::LinkSending);
    m_rx = makeImage(this, "modemrx", ActivityImage::Rx, DeviceMessages::LinkReceiving);
    m_off = makeImage(this, "modemoff", ActivityImage::Off, DeviceMessages::LinkIdle);
    for (QLabel *label : {m_tx, m_rx, m_off})
        layout->addWidget(label);
    // Starting on Off also sets the panel's first accessible name, which otherwise would stay
    // empty until the first tick.
    showImage(ActivityImage::Off);
}

void LinkActivityImages::showImage(ActivityImage image)
{
    m_tx->setVisible(image == ActivityImage::Tx);
    m_rx->setVisible(image == ActivityImage::Rx);
    m_off->setVisible(image == ActivityImage::Off);
    // The display tick calls this 50 times a second: the name changes only with the state.
    const QLabel *shown = image == ActivityImage::Tx ? m_tx : image == ActivityImage::Rx ? m_rx : m_off;
    const QString name = DeviceMessages::LinkPanelName.arg(shown->accessibleName());
    if (accessibleName() != name)
        setAccessibleName(name);
}
