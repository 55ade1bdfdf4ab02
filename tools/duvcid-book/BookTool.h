#pragma once

#include "phonebook/exchange/ContactFormat.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <memory>

class PhoneBook;
class PhoneBookStore;
struct DatabaseParams;

// The commands of duvcid-book over the phone book of one program folder, or with --database
// over the phone book on the office's server. Data goes to out, messages to err; run() returns the exit
// status: 0 success, 1 refused input, 2 usage error or the program running in that folder.
class BookTool
{
public:
    enum Status { Ok = 0, Refused = 1, UsageError = 2 };

    BookTool(QTextStream &out, QTextStream &err);

    // arguments without the program name.
    int run(const QStringList &arguments);

private:
    int importFile(const QString &appDir, const QString &path, const QString &format);
    int exportFile(const QString &appDir, const QString &path, const QString &format);
    int list(const QString &appDir, bool json);
    int lookup(const QString &appDir, const QString &number, bool json);
    int backup(const QString &appDir, const QString &path);
    int restore(const QString &appDir, const QString &path, bool replace);
    // The same commands on a phone book already open (the server's), their arguments checked;
    // backup: restore's file, already read.
    int runOn(PhoneBook &book, const QString &command, const QString &argument, const QString &format,
        bool json, const QByteArray &backup, bool replace);
    // The server's phone book, its connection checked first; nothing (and the reason on the
    // error stream) when it cannot be opened.
    std::unique_ptr<PhoneBookStore> openServerStore(const DatabaseParams &params);
    std::unique_ptr<PhoneBook> openServerBook(const DatabaseParams &params, const QString &indexDir);
    int importInto(PhoneBook &book, const QString &path, ContactFormat format);
    int exportFrom(PhoneBookStore &store, int count, const QString &path, ContactFormat format);
    int listOf(PhoneBook &book, bool json);
    // book null: no phone book, every number unknown.
    int lookupIn(PhoneBook *book, const QString &number, bool json);
    int backupOf(PhoneBook &book, const QString &path);
    int readBackup(const QString &path, QByteArray *content);
    // Refused without replace when the phone book holds contacts: they would all be lost.
    int restoreInto(PhoneBook &book, const QString &path, const QByteArray &content, bool replace);
    int copyToServer(const QString &appDir, const DatabaseParams &params, bool replace);
    int copyFromServer(const QString &appDir, const DatabaseParams &params);

    int usageError(const QString &message);

    QTextStream &m_out;
    QTextStream &m_err;
};
