#pragma once

#include <QByteArray>
#include <QString>

#include <array>

// One contact of phone.dat: 20 Windows-1252 text fields back to back, 1064 bytes, no header,
// no flag, no separator. Record n (from 1) starts at byte (n - 1) * 1064.
//
//   offset width field        offset width field
//        0    60 nome             384    45 mail1
//       60    40 contato          429    45 mail2
//      100    60 endereco         474    15 lFone1
//      160    30 bairro           489    15 lFone2
//      190    30 cidade           504    15 lFone3
//      220     4 uf               519    15 lFone4
//      224    15 cepe             534    15 lFone5
//      239    30 cnpj             549    15 lFone6
//      269    25 iest             564   500 obs (line breaks kept as CR LF)
//      294    45 divers
//      339    45 homepage
struct PhoneRecord {
    enum Field {
        Nome,
        Contato,
        Endereco,
        Bairro,
        Cidade,
        Uf,
        Cepe,
        Cnpj,
        Iest,
        Divers,
        Homepage,
        Mail1,
        Mail2,
        LFone1,
        LFone2,
        LFone3,
        LFone4,
        LFone5,
        LFone6,
        Obs,
        FieldCount
    };

    static constexpr int Size = 1064;
    static constexpr std::array<int, FieldCount> Offsets
        = {0, 60, 100, 160, 190, 220, 224, 239, 269, 294, 339, 384, 429, 474, 489, 504, 519, 534, 549, 564};
    static constexpr std::array<int, FieldCount> Widths
        = {60, 40, 60, 30, 30, 4, 15, 30, 25, 45, 45, 45, 45, 15, 15, 15, 15, 15, 15, 500};

    // Field texts as read: trimmed of spaces at both ends.
    std::array<QString, FieldCount> fields;

    QString &operator[](Field f) { return fields[f]; }
    const QString &operator[](Field f) const { return fields[f]; }
    QString phone(int k) const { return fields[LFone1 + k - 1]; } // k = 1..6

    // Reads a record; missing bytes (short file, record past the end) read as empty fields.
    static PhoneRecord fromBytes(const QByteArray &bytes);
    // The 1064 bytes: each field cut or space-padded to its width.
    QByteArray toBytes() const;

    // The field's name as the editor's text box is called ("nome", "lFone1", ...).
    static QString fieldName(Field f);

    // Number of records of a phone.dat of this length: length / 1064 rounded to the nearest
    // whole number, a half to the even neighbour; 0 becomes 1 (an empty book has one blank
    // record).
    static int recordCountForLength(qint64 length);

    friend bool operator==(const PhoneRecord &, const PhoneRecord &) = default;
};
