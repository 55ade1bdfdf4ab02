/*
 * Shows the shared phone book's status as a framed label, and passes the book's store notices and
 * index updates on as signals, refreshing the label before each signal so listeners see it
 * current. The label is hidden whenever the store has a file path.
 */
#include "app/widgets/PhoneBookPanel.h"

#include "app/PhoneBookStatus.h"
#include "phonebook/PhoneBook.h"
#include "phonebook/PhoneIndexUpdater.h"

PhoneBookPanel::PhoneBookPanel(PhoneBook &book, QWidget *parent)
    : QLabel(parent)
    , m_book(book)
{
    setObjectName(QStringLiteral("PhoneBookServer"));
    setFrameShape(QFrame::StyledPanel);
    // The destructor clears this callback, so the book, which outlives the panel, never calls into
    // a deleted panel.
    m_book.setStoreNotice([this] {
        refresh();
        Q_EMIT storeChanged();
    });
    // With this panel as the context, Qt drops the connection when the panel is destroyed.
    connect(&m_book.indexUpdater(), &PhoneIndexUpdater::updated, this, [this] {
        refresh();
        Q_EMIT indexed();
    });
}

PhoneBookPanel::~PhoneBookPanel()
{
    m_book.setStoreNotice({}); // the phone book outlives this panel
}

void PhoneBookPanel::refresh()
{
    // phone.dat needs no panel: there is no connection to speak of.
    const bool shared = m_book.store().filePath().isEmpty();
    // A store with a file path hides the panel and keeps its old text, since the early return
    // skips the update.
    setVisible(shared);
    if (!shared)
        return;
    const PhoneIndexUpdater &index = m_book.indexUpdater();
    const PhoneBookStatus status = PhoneBookStatus::of(m_book.storeAvailable(), m_book.store().location(),
        m_book.badRecordCount(), index.lastReload(), index.rowsFollowed(), m_book.storeConnecting());
    setText(status.text);
    setToolTip(status.tip);
}
