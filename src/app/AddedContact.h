#pragma once

#include <QString>

class CallListModel;
class PhoneBook;

// The number "Adicionar à agenda" was asked for, until the phone book holds it: its rows in
// the call list then show the new contact's name.
class AddedContact
{
public:
    void expect(const QString &number) { m_number = number; }
    // After a change of the phone book: the number whose rows now show its contact's name, or
    // empty while the book does not hold it yet (or no number is expected).
    QString nameRows(PhoneBook &book, CallListModel &calls);

private:
    QString m_number;
};
