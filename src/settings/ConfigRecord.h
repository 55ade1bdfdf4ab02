#pragma once

#include "common/FixedField.h"

// config.dvn: one fixed-length record of 620 bytes, 18 Windows-1252 text fields stored back to
// back, space padded, no header, separator or terminator. Existing installations read it byte
// for byte, so nothing here may move.
//
//   offset width field
//        0    14 Model              device model
//       14     8 Password           settings password (blank = none)
//       22   255 UrlAddress         web page opened for an identified call
//      277    10 AuxCode            written by outside tools, copied through
//      287   255 RecDir             recordings directory, copied through
//      542     1 RecOption1         copied through
//      543     1 RecOption2         copied through
//      544     1 RecOption3         copied through
//      545     1 CollectBlockTime   "0".."9"
//      546     5 UrlMode            "Nao", "Sim1", "Sim2", "Sim3"
//      551     2 LineCount          "01".."40"
//      553     6 UserLevel          "Master", "Senior", "Junior"
//      559     3 Reserved           copied through
//      562     5 BackColorName      colour name of the list background
//      567     5 ForeColorName      colour name of the list text
//      572    30 FontName
//      602     2 FontSize           points as decimal text
//      604    16 FontStyle          "Normal", "Negrito", "Itálico", "Itálico Negrito"
//      620       end of record
namespace ConfigRecord {

inline constexpr int Length = 620;
inline constexpr char FileName[] = "config.dvn";

inline constexpr FixedField Model {0, 14};
inline constexpr FixedField Password {14, 8};
inline constexpr FixedField UrlAddress {22, 255};
inline constexpr FixedField AuxCode {277, 10};
inline constexpr FixedField RecDir {287, 255};
inline constexpr FixedField RecOption1 {542, 1};
inline constexpr FixedField RecOption2 {543, 1};
inline constexpr FixedField RecOption3 {544, 1};
inline constexpr FixedField CollectBlockTime {545, 1};
inline constexpr FixedField UrlMode {546, 5};
inline constexpr FixedField LineCount {551, 2};
inline constexpr FixedField UserLevel {553, 6};
inline constexpr FixedField Reserved {559, 3};
inline constexpr FixedField BackColorName {562, 5};
inline constexpr FixedField ForeColorName {567, 5};
inline constexpr FixedField FontName {572, 30};
inline constexpr FixedField FontSize {602, 2};
inline constexpr FixedField FontStyle {604, 16};

static_assert(FontStyle.offset + FontStyle.width == Length);

} // namespace ConfigRecord
