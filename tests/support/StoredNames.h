#pragma once

#include "phonebook/PhoneBook.h"

#include <QStringList>

// The names of the phone book in a program folder, in record order, as a reader of the file
// finds them: "Ana,Bia".
inline QString storedNames(const QString &appDir)
{
    QStringList out;
    PhoneBook reader(appDir);
    reader.open();
    for (int i = 1; i <= reader.state.RecordCount; ++i)
        out.append(reader.readRecord(i)[PhoneRecord::Nome]);
    return out.join(',');
}
