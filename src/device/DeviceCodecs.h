#pragma once

#include <QString>

// Text codecs for the hexadecimal values in the device's "G" and "H" frames.

// Four binary digits of one hexadecimal digit, most significant first ("A" -> "1010");
// "" for anything that is not exactly one hexadecimal digit (either case).
QString HEX_2_BIN(const QString &sHEX_DIGIT);

// Decimal value of a two-digit hexadecimal pair, zero-padded to three digits ("0C" -> "012").
// Uses the first and the last character, so a single digit counts as both. A character that
// is not a hexadecimal digit contributes nothing.
QString hexencode(const QString &text);
