#pragma once

#include "common/NameLookup.h"
#include "phonebook/PhoneBookFile.h"
#include "phonebook/PhoneBookState.h"
#include "phonebook/PhoneIndex.h"
#include "phonebook/PhoneSearch.h"
#include "phonebook/PhoneText.h"

#include <QString>

// The phone book of the program directory: phone.dat with its counters, the number index
// index.tmp and the operations that keep them in step. One instance for the whole run,
// shared by the editor, the listing, the lookups of the call monitor and the printouts.
class PhoneBook
{
public:
    explicit PhoneBook(const QString &appDir);

    PhoneBookState state;

    QString appDir() const { return m_appDir; }
    QString phoneDatPath() const { return m_file.path(); }
    QString indexPath() const { return m_index.path(); }
    PhoneBookFile &file() { return m_file; }
    PhoneIndex &index() { return m_index; }

    // Opens (or creates) phone.dat; RecordCount from its length; CurrentRecord 1.
    bool open();
    // RecordCount from the length of phone.dat (at least 1).
    void recount();

    PhoneRecord readRecord(int n) { return m_file.read(n); }
    // Writes record n and recounts, so an appended record is counted.
    bool saveRecord(int n, const PhoneRecord &record);
    // Rewrites phone.dat without record n; RecordCount becomes the records kept (at least 1)
    // and CurrentRecord is kept within it. On failure nothing changes.
    bool deleteRecord(int n);
    // Replaces phone.dat with a backup's bytes, taken as they are; CurrentRecord 1; GeraRef.
    bool restore(const QByteArray &content);
    // Replaces phone.dat with the contacts of a text file; CurrentRecord 1; GeraRef.
    PhoneText::ImportResult importText(const QString &path, const QString &separator);
    // Writes export.txt in the program directory.
    bool exportText();

    // Rebuilds index.tmp from phone.dat.
    bool GeraRef();
    // Looks state.LookupNumber up in the index as last built: sets LookupName (the name or
    // "-") and ScanRecord (the match, or RecordCount + 1).
    void PhoneProcura();
    // The same answer's name for one number, leaving state alone; valid until the next
    // lookup or GeraRef.
    const QString &lookupName(const QString &number);
    NameLookup nameLookup();

    // The editor's search over phone.dat as it is now; leaves ScanRecord past the end.
    PhoneSearch::Result Pesquisar(const QString &nomeSearch, const QString &foneSearch);

    QString errorString() const { return m_error; }

private:
    QString m_appDir;
    PhoneBookFile m_file;
    PhoneIndex m_index;
    QString m_error;
};
