#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

class PhoneBook;
struct DatabaseParams;

// The commands of duvcid-book over the phone book of one program folder. Data goes to out,
// messages to err; run() returns the exit status: 0 success, 1 refused input, 2 usage error
// or the program running in that folder.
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
    int restore(const QString &appDir, const QString &path);
    int copyToServer(const QString &appDir, const DatabaseParams &params, bool replace);
    int copyFromServer(const QString &appDir, const DatabaseParams &params);

    int usageError(const QString &message);

    QTextStream &m_out;
    QTextStream &m_err;
};
