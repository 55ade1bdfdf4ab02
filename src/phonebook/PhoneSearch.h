#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PhoneBookFile;

// The editor's search: every contact whose name contains the name text (letter case
// ignored) and every contact with the phone text in one of its six phone fields as stored
// (15 characters each). A contact matching both ways is listed twice, name line first.
struct PhoneSearch {
    // Keys used when a box is empty: "0" for the name, "A" for the phone.
    static constexpr char16_t EmptyNameKey = u'0';
    static constexpr char16_t EmptyPhoneKey = u'A';

    struct Result {
        QStringList lines; // the names shown in Resultado, one per match
        QList<int> records; // record number of each line
        bool found() const { return !records.isEmpty(); }
    };

    // Pesquisar over records 1..recordCount of phone.dat, read directly.
    static Result Pesquisar(
        PhoneBookFile &phones, int recordCount, const QString &nomeSearch, const QString &foneSearch);
};
