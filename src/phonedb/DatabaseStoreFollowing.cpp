// The shared phone book's store following other desks: the ids and versions it keeps, the
// change counter they were current at, other desks' notices and the beat that watches the
// server.
#include "phonedb/DatabasePhoneBookStore.h"

#include "phonedb/DatabaseListener.h"
#include "phonedb/PhoneBookSchema.h"

bool DatabasePhoneBookStore::ready(QSqlDatabase &db)
{
    // The numbering is read when a record is first asked for by number: lookups and passes
    // over the table do without it, and a start does not wait for it.
    if (m_listens && !m_numbering.isLoaded())
        m_changeMark = PhoneBookSchema::changeCounter(db);
    if (m_numbering.isLoaded() && !loadRows(db))
        return false;
    if (m_listener)
        m_listener->listen(m_link.name(), PhoneBookSchema::NotifyChannel);
    return true;
}

bool DatabasePhoneBookStore::haveRows(QSqlDatabase &db)
{
    return m_numbering.isLoaded() || loadRows(db);
}

void DatabasePhoneBookStore::notify()
{
    if (m_listener && m_notice)
        m_listener->post([notice = m_notice] { notice(); });
}

void DatabasePhoneBookStore::changedElsewhere()
{
    if (!m_link.isConnected())
        return;
    // While a change of this store's own runs away, its own notice comes as any other desk's:
    // judged once the change is counted here.
    if (m_awayRunning) {
        m_heldBackNotice = true;
        return;
    }
    QSqlDatabase db = m_link.database();
    // The notice of a change of its own can come after the change was counted here (it was
    // made on another connection): the rows are then as this store last read them.
    if (m_numbering.isLoaded()) {
        if (const qint64 mark = PhoneBookSchema::changeCounter(db); mark >= 0 && mark == m_changeMark)
            return;
    }
    const bool read
        = m_numbering.isLoaded() ? followRows(db) : (m_changeMark = PhoneBookSchema::changeCounter(db)) >= 0;
    if (!read) {
        db = QSqlDatabase();
        m_link.drop();
        return;
    }
    ++m_changes;
    notify();
}

void DatabasePhoneBookStore::takeHeldBackNotice()
{
    if (!m_heldBackNotice || !m_link.isConnected())
        return;
    m_heldBackNotice = false;
    QSqlDatabase db = m_link.database();
    const qint64 mark = PhoneBookSchema::changeCounter(db);
    if (mark < 0 || mark != m_changeMark)
        changedElsewhere();
}

void DatabasePhoneBookStore::tick()
{
    if (!m_open || m_awayRunning)
        return;
    if (m_link.isConnected()) {
        QSqlDatabase db = m_link.database();
        const qint64 mark = PhoneBookSchema::changeCounter(db);
        if (mark >= 0) {
            // A notice the driver did not pass on (it can arrive in the middle of another
            // query) is caught here within a beat.
            if (mark != m_changeMark)
                changedElsewhere();
            return;
        }
        db = QSqlDatabase();
        m_link.drop();
    }
    ensureConnected();
    // Opened away: connected here as soon as the server answered there.
    if (m_link.isConnecting())
        m_listener->tickSoon();
}
