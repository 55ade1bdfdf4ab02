#pragma once

#include <QString>

#include <optional>

// Line number of a two-character line code: card digit × 4 + line digit ("23" -> "11",
// "94" -> "40"); an empty code counts as "00", a character that is not a digit as 0.
QString DecodeLineNumber(const QString &CallLine);

// A live call frame as it lies in the receive buffer: marker "A" (received) or "B" (made),
// two line-code digits, the number, and the first "E" of the buffer.
struct CallFrame {
    QChar marker; // 'A' or 'B'
    QString lineCode; // the two characters after the marker, as sent
    QString CallLine; // decoded line number
    QString LookupNumber; // as sent; may be empty

    // Line noise that happens to hold a marker and an "E": a line code that is not two
    // digits, or a number with a character no caller-ID device sends. Never a call.
    bool isNoise() const;
    // Digits and the few symbols devices put in a number ("*", "#", "+", "-", "(", ")", ".",
    // blanks); an empty number is allowed (the device withheld it).
    static bool isDeviceNumber(QStringView number);

    // The frame that ends at the buffer's first "E". The marker is the last "A" or "B" before
    // that "E", so that junk left in the buffer before a frame (an unfinished frame cut by line
    // noise) cannot take over its line and number; for well-formed frames this is the first.
    // nullopt when there is no "E" or no marker before it.
    static std::optional<CallFrame> find(const QString &RxBuffer);
};
