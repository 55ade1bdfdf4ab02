#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, one byte per character both ways: the encoding of every file the program
// shares with existing installations (config.dvn, phone.dat, index.tmp, .idc, export.txt).
namespace Cp1252 {

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined in the code page; they map to the
// control characters of the same value so that every byte survives a round trip.
QString decode(QByteArrayView bytes);

// A character with no byte in the code page becomes '?'.
QByteArray encode(QStringView text);

} // namespace Cp1252
