#include "settings/widgets/ColorResolver.h"
#include "settings/GetCor.h"
#include "settings/LiveSettings.h"

#include <gtest/gtest.h>

TEST(ColorResolver, RgbIsRedInTheLowByteAndSystemColoursTakePaletteRoles)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::Shadow, QColor(10, 11, 12));
    const struct {
        const char *name;
        QColor expected;
    } rows[] = {
        {"azul1", QColor(121, 197, 253)},
        {"amba2", QColor(255, 0, 0)},
        {"larj1", QColor(255, 192, 128)},
        {"wind1", QColor(1, 2, 3)},
        {"bege1", QColor(4, 5, 6)},
        {"azul2", QColor(7, 8, 9)},
        {"wind4", QColor(10, 11, 12)},
    };
    for (const auto &row : rows)
        EXPECT_EQ(ColorResolver::fromNumber(*ColorNumber::forName(QString::fromLatin1(row.name)), palette),
            row.expected)
            << row.name;
    EXPECT_EQ(ColorResolver::fromText(QStringLiteral("garbage"), palette, Qt::magenta), QColor(Qt::magenta));
}

TEST(ColorResolver, ListFontKeepsTheBaseSizeForGarbage)
{
    QFont base;
    base.setPointSize(9);
    LiveSettings s;
    s.FontName = QStringLiteral("DejaVu Sans");
    s.FontStyle = QStringLiteral("Negrito");
    for (const char *size : {"", "ab", "0", "999"}) {
        s.FontSize = QString::fromLatin1(size);
        const QFont font = ColorResolver::listFont(s, base);
        EXPECT_EQ(font.pointSize(), 9) << size;
        EXPECT_TRUE(font.bold());
        EXPECT_FALSE(font.italic());
    }
    s.FontSize = QStringLiteral("12");
    EXPECT_EQ(ColorResolver::listFont(s, base).pointSize(), 12);
}
