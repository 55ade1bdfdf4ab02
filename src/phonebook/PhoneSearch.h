#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class PhoneBookStore;

// The editor's search: every contact whose name contains the name text and every contact with
// the phone text in one of its six phone fields as stored (15 characters each). Names compare
// without accents and letter case ("joao" finds "JOÃO"); phone fields ignore letter case. A
// contact matching both ways is listed twice, name line first, in record order.
//
// The names and phone fields are kept in memory after the first search and read again only
// when phone.dat changed, so a search run at each typed letter stays quick on a large book.
class PhoneSearch
{
public:
    // Keys used when a box is empty and the search was asked for ("Pesquisar", Enter): "0" for
    // the name, "A" for the phone. While the user types, an empty box finds nothing instead.
    static constexpr char16_t EmptyNameKey = u'0';
    static constexpr char16_t EmptyPhoneKey = u'A';
    enum class EmptyBox { UsesKey, FindsNothing };

    struct Result {
        QStringList lines; // the names shown in Resultado, one per match
        QList<int> records; // record number of each line
        bool found() const { return !records.isEmpty(); }
    };

    // Text as the search compares names: accents and other marks dropped, letters in upper
    // case ("Conceição" gives "CONCEICAO").
    static QString fold(QStringView text);

    // Pesquisar over records 1..recordCount of phone.dat as it is now.
    Result Pesquisar(PhoneBookStore &phones, int recordCount, const QString &nomeSearch,
        const QString &foneSearch, EmptyBox empty = EmptyBox::UsesKey);

    // Drops the copy kept in memory (the next search reads phone.dat again).
    void release();

private:
    bool follows(PhoneBookStore &phones, int recordCount) const;
    void load(PhoneBookStore &phones, int recordCount);

    QStringList m_names; // trimmed, as listed
    QStringList m_folded; // fold() of each name
    QString m_phones; // the six phone fields of each record, back to back, letters case-folded
    int m_count = -1;
    quint64 m_changes = 0;
    QByteArray m_stamp = "-"; // the store's outsideStamp() when loaded ("-": never loaded)
};
