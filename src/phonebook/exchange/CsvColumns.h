#pragma once

#include <QString>
#include <QStringList>

// What a column of an address-book CSV holds, recognised by its header name: the program's
// own export, Google Contacts, Outlook and Thunderbird (English and Portuguese names).
class CsvColumns
{
public:
    enum class Role {
        Ignored,
        Display,
        Given,
        Middle,
        Family,
        Company,
        Contato,
        Street,
        Street2,
        Bairro,
        City,
        State,
        Zip,
        Cnpj,
        Ie,
        Divers,
        Homepage,
        Email,
        Phone,
        Notes
    };
    struct Column {
        Role role = Role::Ignored;
        QString addressSet; // which address a street/city/... column belongs to ("home", "address 1")
    };

    static Column recognize(const QString &header);
    // Columns for a whole header row; "Nome" means the given name when a last-name column
    // is there too (Outlook in Portuguese).
    static QList<Column> recognizeAll(const QStringList &headers);
    static int recognizedCount(const QList<Column> &columns);

    // The program's own CSV header.
    static QStringList exportHeader();
};
