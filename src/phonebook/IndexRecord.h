#pragma once

#include <QByteArray>
#include <QString>

#include <array>

struct PhoneRecord;

// One record of index.tmp, the number index rebuilt from phone.dat: 154 bytes, no header.
//
//   offset width field
//        0    15 phone tail 1: last 8 characters of lFone1 trimmed, space-padded to 15
//       15    15 phone tail 2        (the same for lFone2 .. lFone6)
//       30    15 phone tail 3
//       45    15 phone tail 4
//       60    15 phone tail 5
//       75    15 phone tail 6
//       90    60 nome trimmed, space-padded
//      150     4 record number, 32-bit signed little-endian
struct IndexRecord {
    static constexpr int Size = 154;
    static constexpr int TailCount = 6;
    static constexpr int TailWidth = 15;
    static constexpr int TailKeep = 8;
    static constexpr int NameOffset = 90;
    static constexpr int NameWidth = 60;
    static constexpr int NumberOffset = 150;

    std::array<QString, TailCount> tails;
    QString name;
    qint32 number = 0;

    // The index entry of record n of phone.dat.
    static IndexRecord fromPhoneRecord(const PhoneRecord &record, qint32 n);
    // The same entry's Size bytes written to out straight from the record's phone.dat bytes
    // (fewer for a cut last record: the missing ones read as spaces). Windows-1252 maps each
    // byte to one character and back, so trimming and cutting bytes gives the bytes of
    // fromPhoneRecord(...).toBytes() without decoding the record's 20 fields.
    static void fromPhoneBytes(QByteArrayView phoneRecord, qint32 n, char *out);
    // Last 8 characters of the phone trimmed of spaces (all of it when shorter).
    static QString tailOf(const QString &phone);

    QByteArray toBytes() const;

    // Readers of a stored record. A short record (end of a cut file) reads as if padded with
    // spaces, so its missing tails are blank.
    static QByteArray padded(QByteArrayView bytes);
    // Tail k (0..5) as stored: exactly 15 characters, trailing spaces included.
    static QString storedTail(const QByteArray &paddedRecord, int k);
    static QString storedName(const QByteArray &paddedRecord);
};
