#include "phonebook/PhoneBook.h"

#include "common/ProgramDir.h"

#include <algorithm>

PhoneBook::PhoneBook(const QString &appDir)
    : m_appDir(appDir)
    , m_file(programFile(appDir, QStringLiteral("phone.dat")))
    , m_index(programFile(appDir, QStringLiteral("index.tmp")))
{
}

bool PhoneBook::open()
{
    const bool ok = m_file.open();
    if (!ok)
        m_error = m_file.errorString();
    recount();
    state.CurrentRecord = 1;
    return ok;
}

void PhoneBook::recount()
{
    state.RecordCount = m_file.recordCount();
}

bool PhoneBook::saveRecord(int n, const PhoneRecord &record)
{
    const bool ok = m_file.write(n, record);
    if (!ok)
        m_error = m_file.errorString();
    recount();
    return ok;
}

bool PhoneBook::deleteRecord(int n)
{
    int kept = 0;
    const int count = state.RecordCount;
    if (!m_file.removeRecord(n, count, &kept)) {
        m_error = m_file.errorString();
        return false;
    }
    state.ScanRecord = count + 1;
    state.RecordCount = qMax(kept, 1);
    if (state.CurrentRecord > state.RecordCount)
        state.CurrentRecord = state.RecordCount;
    return true;
}

bool PhoneBook::restore(const QByteArray &content)
{
    if (!m_file.replace(content)) {
        m_error = m_file.errorString();
        return false;
    }
    recount();
    state.CurrentRecord = 1;
    GeraRef();
    return true;
}

PhoneText::ImportResult PhoneBook::importText(const QString &path, const QString &separator)
{
    PhoneText::ImportResult result = PhoneText::importFrom(path, separator, m_file);
    if (result.ok) {
        recount();
        state.CurrentRecord = 1;
        GeraRef();
    }
    return result;
}

bool PhoneBook::exportText()
{
    // The export loops with CurrentRecord and keeps the shown record in ScanRecord.
    state.ScanRecord = state.CurrentRecord;
    return PhoneText::exportTo(
        m_file, state.RecordCount, programFile(m_appDir, QStringLiteral("export.txt")), &m_error);
}

bool PhoneBook::GeraRef()
{
    const bool ok = m_index.build(m_file, state.RecordCount);
    if (!ok)
        m_error = m_index.errorString();
    state.ScanRecord = state.RecordCount + 1;
    return ok;
}

void PhoneBook::PhoneProcura()
{
    PhoneIndex::Answer answer = m_index.lookup(state.LookupNumber, state.RecordCount);
    state.LookupName = std::move(answer.name);
    state.ScanRecord = answer.record;
}

const QString &PhoneBook::lookupName(const QString &number)
{
    // The state PhoneProcura answers in is left alone: only those who read that answer change
    // it, and a call log's lookup per line copies nothing.
    return m_index.nameOf(number, state.RecordCount);
}

NameLookup PhoneBook::nameLookup()
{
    return [this](const QString &number) -> const QString & { return lookupName(number); };
}

PhoneSearch::Result PhoneBook::Pesquisar(const QString &nomeSearch, const QString &foneSearch)
{
    const int count = state.RecordCount;
    PhoneSearch::Result result = PhoneSearch::Pesquisar(m_file, count, nomeSearch, foneSearch);
    state.ScanRecord = count + 1;
    return result;
}
