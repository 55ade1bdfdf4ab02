#pragma once

#include <QMenu>

class QAction;
class UrlOpener;

// The context menu of a call in the call list: copy the number as sent or formatted, open
// the caller card, add the number to the phone book (or edit its contact when it has one), and, for a mobile
// number with its area code, open a chat with it through the system's opener. A row without a number offers
// nothing.
class CallRowMenu final : public QMenu
{
    Q_OBJECT

public:
    enum class Contact { Unknown, InPhoneBook };
    CallRowMenu(const QString &number, UrlOpener &opener, QWidget *parent = nullptr)
        : CallRowMenu(number, Contact::Unknown, opener, parent)
    {
    }
    CallRowMenu(const QString &number, Contact contact, UrlOpener &opener, QWidget *parent = nullptr);

    QString number() const { return m_number; }
    QAction *copyNumber() const { return m_copyNumber; }
    QAction *copyFormatted() const { return m_copyFormatted; }
    QAction *openCard() const { return m_openCard; }
    // One of the two, by whether the phone book knows the number; the other is null.
    QAction *addContact() const { return m_addContact; }
    QAction *editContact() const { return m_editContact; }
    // Null for a number that is no mobile with an area code.
    QAction *whatsApp() const { return m_whatsApp; }
    // "Marcar para retornar…", where the office keeps a callback list; disabled without a number.
    QAction *addMarkCallback(const QString &caption);
    QAction *markCallback() const { return m_markCallback; }

signals:
    void cardRequested(const QString &number);
    void addContactRequested(const QString &number);
    void editContactRequested(const QString &number);
    void markCallbackRequested(const QString &number);

private:
    QString m_number;
    QAction *m_copyNumber = nullptr;
    QAction *m_copyFormatted = nullptr;
    QAction *m_openCard = nullptr;
    QAction *m_addContact = nullptr;
    QAction *m_editContact = nullptr;
    QAction *m_whatsApp = nullptr;
    QAction *m_markCallback = nullptr;
};
