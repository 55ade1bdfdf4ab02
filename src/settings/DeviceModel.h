#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The caller-ID device models the program knows, behind the names config.dvn stores.
enum class DeviceModel { Unknown, GDuv1, NorviCidG, NorviCidT, NorviCidMini, VantaId };

namespace DeviceModels {

// The model's stored name, as config.dvn and the settings window spell it.
QString name(DeviceModel model);
// The model a stored name stands for, blanks around it ignored; Unknown for any other text.
DeviceModel parse(QStringView text);
// Every known name, in the settings window's order.
QStringList names();
// The model taken when config.dvn names none the program knows, and the one SaveCFG writes.
constexpr DeviceModel Default = DeviceModel::NorviCidT;

// Models that report calls and take the clock and settings commands.
constexpr bool talks(DeviceModel m)
{
    return m == DeviceModel::VantaId || m == DeviceModel::NorviCidT || m == DeviceModel::NorviCidG;
}
// The one model that reports busy lines ("G" frames, answering the poll).
constexpr bool reportsLineStates(DeviceModel m)
{
    return m == DeviceModel::NorviCidT;
}
// Models that take no command at all: no clock, no parameters, nothing read.
constexpr bool silent(DeviceModel m)
{
    return m == DeviceModel::GDuv1 || m == DeviceModel::NorviCidMini;
}

} // namespace DeviceModels
