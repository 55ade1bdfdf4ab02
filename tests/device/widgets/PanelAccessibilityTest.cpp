// The line panel and the link images as a screen reader and a colour-blind user meet them:
// every monitored lamp is named with its line and state, and busy differs from free in
// lightness and shape, not only in hue.
#include "device/widgets/LinePanel.h"
#include "device/widgets/LinkActivityImages.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

QString nameOf(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// The lamp as drawn, in grey levels only: what is left of it without colour.
QImage greyLamp(LinePanel &panel, int line)
{
    return panel.lamp(line)->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
}

TEST(PanelAccessibility, EachMonitoredLampIsNamedWithItsLineAndState)
{
    LinePanel panel;
    panel.setSlotCount(16);
    panel.show();
    for (int line : {1, 14, 16})
        EXPECT_EQ(nameOf(panel.lamp(line)), QStringLiteral("Linha %1 livre").arg(line));
    // Lines the device does not watch are no lamps.
    EXPECT_TRUE(panel.lamp(17)->isHidden());

    panel.setLineShown(14, true);
    EXPECT_EQ(nameOf(panel.lamp(14)), u"Linha 14 ocupada");
    EXPECT_EQ(panel.lamp(14)->toolTip(), u"Linha 14 ocupada");
    EXPECT_EQ(nameOf(panel.lineImage(14)), u"Linha 14 ocupada");
    EXPECT_EQ(nameOf(panel.lamp(13)), u"Linha 13 livre");

    panel.setLineShown(14, false);
    EXPECT_EQ(nameOf(panel.lamp(14)), u"Linha 14 livre");
    panel.setLineShown(14, true);
    panel.ClearLineIcons();
    EXPECT_EQ(nameOf(panel.lamp(14)), u"Linha 14 livre");
}

// A desk whose station is away knows no line's state: no lamp says busy or free meanwhile, and
// the states come back as they were, cleared ones included.
TEST(PanelAccessibility, UnknownStatesNameNoLineBusyOrFreeUntilTheyAreKnownAgain)
{
    LinePanel panel;
    panel.setSlotCount(4);
    panel.show();
    panel.setLineShown(2, true);
    panel.setLineShown(3, true);
    panel.setStatesUnknown(true);
    for (int line = 1; line <= 4; ++line) {
        EXPECT_EQ(nameOf(panel.lamp(line)),
            QStringLiteral("Linha %1: estado desconhecido (estação fora do ar)").arg(line));
        EXPECT_TRUE(panel.lineImage(line)->isHidden()) << line;
    }
    panel.setLineShown(3, false); // a state that comes meanwhile is kept, not shown
    EXPECT_EQ(nameOf(panel.lamp(3)), u"Linha 3: estado desconhecido (estação fora do ar)");
    panel.setStatesUnknown(false);
    EXPECT_EQ(nameOf(panel.lamp(2)), u"Linha 2 ocupada");
    EXPECT_FALSE(panel.lineImage(2)->isHidden());
    EXPECT_EQ(nameOf(panel.lamp(3)), u"Linha 3 livre");
    panel.ClearLineIcons();
    panel.setStatesUnknown(true);
    panel.setStatesUnknown(false);
    EXPECT_EQ(nameOf(panel.lamp(2)), u"Linha 2 livre");
}

TEST(PanelAccessibility, BusyLampDiffersFromAFreeOneWithoutColour)
{
    LinePanel panel;
    panel.setSlotCount(40);
    panel.show();
    panel.setLineShown(14, true);
    const QImage busy = greyLamp(panel, 14);
    const QImage free = greyLamp(panel, 13);
    ASSERT_EQ(busy.size(), free.size());
    // Pixels whose grey level differs clearly: the filled tile and its mark against an outline.
    int differing = 0;
    for (int y = 0; y < busy.height(); ++y)
        for (int x = 0; x < busy.width(); ++x)
            differing += qAbs(qGray(busy.pixel(x, y)) - qGray(free.pixel(x, y))) > 40;
    EXPECT_GT(differing, busy.width() * busy.height() / 3);

    // The busy lamp carries a mark in its corner that a free one lacks.
    const QPoint corner(busy.width() - 5, 4);
    EXPECT_GT(qGray(busy.pixel(corner)), 200);
    EXPECT_LT(qGray(busy.pixel(busy.width() / 2, busy.height() - 4)), 120);
}

TEST(PanelAccessibility, LinkImagesAndTheirPanelNameTheCurrentState)
{
    LinkActivityImages images;
    images.show();
    EXPECT_EQ(nameOf(images.modemtx()), u"Enviando ao aparelho");
    EXPECT_EQ(nameOf(images.modemrx()), u"Recebendo do aparelho");
    EXPECT_EQ(nameOf(images.modemoff()), u"Sem comunicação no momento");
    EXPECT_EQ(nameOf(&images), u"Comunicação com o aparelho: Sem comunicação no momento");
    int activity = 2;
    images.Timer5_Timer(activity);
    EXPECT_EQ(nameOf(&images), u"Comunicação com o aparelho: Recebendo do aparelho");
    images.showImage(ActivityImage::Tx);
    EXPECT_EQ(nameOf(&images), u"Comunicação com o aparelho: Enviando ao aparelho");
}

} // namespace
