#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct LiveSettings;

// Colour numbers as stored and applied everywhere: RGB as 0x00BBGGRR (red in the low byte), or
// a system colour as 0x80000000 plus its index, negative as a signed 32-bit number.
namespace ColorNumber {

inline constexpr quint32 SystemFlag = 0x80000000u;

// The 20 colour names in the order the settings window lists them.
QStringList names();
// The colour number of a name in the table (exact, case-sensitive), nullopt otherwise.
std::optional<qint32> forName(const QString &name);
// Decimal text of a signed colour number, the form the value variables hold.
QString toText(qint32 number);
// Parses that text back; nullopt when it is not a 32-bit decimal number.
std::optional<qint32> fromText(const QString &text);

inline bool isSystem(qint32 number)
{
    return (static_cast<quint32>(number) & SystemFlag) != 0;
}
inline int systemIndex(qint32 number)
{
    return static_cast<int>(static_cast<quint32>(number) & 0xFFu);
}

} // namespace ColorNumber

// Sets BackColorValue from BackColorName and ForeColorValue from ForeColorName; a name not in
// the table leaves its value unchanged.
void GetCor(LiveSettings &settings);
