#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class PhoneBookStore;

// The daily copy of phone.dat in a folder the user chose (a pen drive, a network folder):
// agenda-AAAA-MM-DD.dat, the bytes of phone.dat as they are, so "Ler backup" in the editor
// restores it (index.tmp is rebuilt from it). Written through AtomicFileWriter: a copy cut
// short never replaces a good one. Only files of that name pattern are ever removed.
class PhoneBookBackup
{
public:
    enum class Status {
        Written, // the copy of the day is in the folder
        AlreadyDone, // today's copy was there and no new one was asked for
        NoFolder, // no folder set: backups are off
        Failed, // see errorString(); the phone book is untouched
    };

    explicit PhoneBookBackup(QString phoneDatPath);
    // The copy of the contacts in any store (the server's, as phone.dat's bytes).
    explicit PhoneBookBackup(PhoneBookStore &store);

    static QString fileName(const QDate &day);
    // The dated copies in the folder, oldest first.
    static QStringList copiesIn(const QString &folder);

    // Writes the copy of `today` unless it exists and replace is false (the first start of
    // the day writes it, the shutdown replaces it with the day's last state), then removes
    // the oldest copies beyond keep.
    Status run(const QString &folder, int keep, const QDate &today, bool replace);

    QString writtenPath() const { return m_written; }
    QString errorString() const { return m_error; }
    // Old copies that could not be removed (the copy itself was written).
    QStringList leftOver() const { return m_leftOver; }

private:
    Status fail(const QString &why);

    QString m_phoneDat;
    PhoneBookStore *m_store = nullptr;
    QString m_written;
    QString m_error;
    QStringList m_leftOver;
};
