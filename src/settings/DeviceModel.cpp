/*
 * Maps each DeviceModel to the name config.dvn stores, through one table searched in both
 * directions; the table's order is the order of names().
 */
#include "settings/DeviceModel.h"

#include <array>
#include <utility>

namespace {

// The only place the model names are written.
const std::array<std::pair<DeviceModel, QStringView>, 5> Names = {{
    {DeviceModel::GDuv1, u"GDuv1"},
    {DeviceModel::NorviCidG, u"Norvi CID G"},
    {DeviceModel::NorviCidT, u"Norvi CID T"},
    {DeviceModel::NorviCidMini, u"Norvi CID Mini"},
    {DeviceModel::VantaId, u"Vanta ID"},
}};

} // namespace

QString DeviceModels::name(DeviceModel model)
{
    for (const auto &[m, text] : Names)
        if (m == model)
            return text.toString();
    // Unknown has no entry, so its name is empty.
    return {};
}

DeviceModel DeviceModels::parse(QStringView text)
{
    // Blanks are trimmed but case must match: " Vanta ID " parses, "vanta id" gives Unknown.
    const QStringView trimmed = text.trimmed();
    for (const auto &[m, name] : Names)
        if (trimmed == name)
            return m;
    return DeviceModel::Unknown;
}

QStringList DeviceModels::names()
{
    QStringList out;
    for (const auto &entry : Names)
        out << entry.second.toString();
    return out;
}
