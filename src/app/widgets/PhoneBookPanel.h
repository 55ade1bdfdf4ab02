#pragma once

#include <QLabel>

class PhoneBook;

// The status bar's panel of a phone book kept on the office's server (hidden for phone.dat),
// and the phone book's news the windows follow: another desk's change, the server lost or
// found again, the index holding the latest change.
class PhoneBookPanel final : public QLabel
{
    Q_OBJECT
public:
    explicit PhoneBookPanel(PhoneBook &book, QWidget *parent = nullptr);
    ~PhoneBookPanel() override;

    // The panel as the store is now.
    void refresh();

Q_SIGNALS:
    // Another desk changed the shared phone book, or the server was lost or found again.
    void storeChanged();
    // A full pass over the contacts is done: the count of bad rows is known, and the editor's
    // own saves are in the index.
    void indexed();

private:
    PhoneBook &m_book;
};
