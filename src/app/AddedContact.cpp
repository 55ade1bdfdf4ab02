/*
 * Renames a pending number's rows in the call list to its phone-book name once the book holds it,
 * then clears that number.
 */
#include "app/AddedContact.h"

#include "calllog/CallListModel.h"
#include "notify/CallerContact.h"

QString AddedContact::nameRows(PhoneBook &book, CallListModel &calls)
{
    if (m_number.isEmpty())
        return {};
    const CallerContact added = CallerContact::find(book, m_number);
    if (!added.known())
        return {};
    calls.renameNumber(m_number, added.fields[PhoneRecord::Nome]);
    return std::exchange(m_number, QString());
}
