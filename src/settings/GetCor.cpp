#include "settings/GetCor.h"

#include "settings/LiveSettings.h"

#include <array>

namespace {

struct NamedColor {
    const char16_t *name;
    quint32 number;
};

constexpr std::array<NamedColor, 20> Table {{
    {u"azul1", 0xFDC579}, // RGB 121, 197, 253
    {u"azul2", 0x8000000D}, // system: selection background
    {u"cian1", 0x80000013}, // system: inactive caption text
    {u"cian2", 0xFFFF80}, // RGB 128, 255, 255
    {u"amba1", 0x0040C0}, // RGB 192, 64, 0
    {u"amba2", 0x0000FF}, // RGB 255, 0, 0
    {u"verd1", 0xB1EAB0}, // RGB 176, 234, 177
    {u"verd2", 0x00C000}, // RGB 0, 192, 0
    {u"verd3", 0x008000}, // RGB 0, 128, 0
    {u"larj1", 0x80C0FF}, // RGB 255, 192, 128
    {u"larj2", 0x0040C0}, // RGB 192, 64, 0, the same as amba1
    {u"amar1", 0x80FFFF}, // RGB 255, 255, 128
    {u"amar2", 0x00C0C0}, // RGB 192, 192, 0
    {u"black", 0x000000}, {u"white", 0xFFFFFF}, {u"bege1", 0x80000018}, // system: tooltip background
    {u"wind1", 0x8000000F}, // system: button face
    {u"wind2", 0x8000000A}, // system: active window border
    {u"wind3", 0x80000010}, // system: button shadow
    {u"wind4", 0x80000015}, // system: dark 3-D shadow
}};

} // namespace

QStringList ColorNumber::names()
{
    QStringList out;
    for (const NamedColor &c : Table)
        out.append(QString::fromUtf16(c.name));
    return out;
}

std::optional<qint32> ColorNumber::forName(const QString &name)
{
    for (const NamedColor &c : Table)
        if (name == QStringView(c.name))
            return static_cast<qint32>(c.number);
    return std::nullopt;
}

QString ColorNumber::toText(qint32 number)
{
    return QString::number(number);
}

std::optional<qint32> ColorNumber::fromText(const QString &text)
{
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok);
    if (ok)
        return value;
    return std::nullopt;
}

void GetCor(LiveSettings &settings)
{
    if (const auto back = ColorNumber::forName(settings.BackColorName))
        settings.BackColorValue = ColorNumber::toText(*back);
    if (const auto fore = ColorNumber::forName(settings.ForeColorName))
        settings.ForeColorValue = ColorNumber::toText(*fore);
}
