#pragma once

#include <QList>
#include <QString>

// What an import of contacts did, for the message box and duvcid-book.
struct ImportSummary {
    struct Entry {
        QString where; // "cartão 3 (linha 20)", "linha 5"
        QString text;
    };

    bool ok = false; // false: the file was refused as a whole and phone.dat is unchanged
    QString error; // why, when !ok

    int read = 0; // contacts found in the file
    int added = 0;
    int duplicates = 0; // same name and first phone as one already in the phone book
    int converted = 0; // contacts with characters Windows-1252 cannot hold, now "?"
    int characters = 0; // the characters those contacts lost
    QList<Entry> firstConverted; // the first ListedConverted of them, with what they lost
    static constexpr int ListedConverted = 5;
    int cut = 0; // contacts with a field longer than its width
    QList<Entry> refused; // contacts not imported, with the reason
    QList<Entry> notes; // contacts imported with something left out

    // The summary in Portuguese, one item a line; at most maxEntries refused contacts and
    // remarks are listed (all when negative).
    QString text(int maxEntries = -1) const;
};
