#pragma once

#include <QByteArray>
#include <QString>

// One text field of a fixed-width record file: Windows-1252, left-aligned, padded with
// spaces to its width and cut at it; trimmed of spaces (only spaces) when read.
struct FixedField {
    int offset;
    int width;

    // The field's bytes as text, untrimmed. Bytes beyond the end of a short record read as
    // nothing, so a short file never reads outside its data.
    QString raw(const QByteArray &record) const;
    // The field's text trimmed of spaces at both ends.
    QString read(const QByteArray &record) const;
    // Stores text in the field, cut or space-padded; grows the record when it is short.
    void write(QByteArray &record, QStringView text) const;
    // Code of the field's first byte before trimming (0 when the record is too short).
    int firstByte(const QByteArray &record) const;
};

// Trims spaces (0x20) at both ends, never other characters.
QString trimSpaces(QStringView text);
