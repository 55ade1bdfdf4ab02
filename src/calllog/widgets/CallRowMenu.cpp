#include "calllog/widgets/CallRowMenu.h"

#include "calllog/CallLogMessages.h"
#include "common/PhoneFormat.h"
#include "common/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

void copyText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

CallRowMenu::CallRowMenu(const QString &number, Contact contact, UrlOpener &opener, QWidget *parent)
    : QMenu(parent)
    , m_number(number.trimmed())
{
    using namespace CallLogMessages;
    const bool hasNumber = !m_number.isEmpty();
    m_copyNumber = addAction(MenuCopyNumber, this, [this] { copyText(m_number); });
    m_copyFormatted = addAction(MenuCopyFormatted, this, [this] { copyText(formatPhoneNumber(m_number)); });
    addSeparator();
    m_openCard = addAction(MenuOpenCard, this, [this] { emit cardRequested(m_number); });
    // A second contact for a number already in the phone book is rarely meant: its own is
    // offered instead.
    QAction *contactAction = nullptr;
    if (contact == Contact::InPhoneBook && hasNumber)
        contactAction = m_editContact
            = addAction(MenuEditContact, this, [this] { emit editContactRequested(m_number); });
    else
        contactAction = m_addContact
            = addAction(MenuAddContact, this, [this] { emit addContactRequested(m_number); });
    for (QAction *action : {m_copyNumber, m_copyFormatted, m_openCard, contactAction})
        action->setEnabled(hasNumber);
    // The address is built from the number's parts, so nothing else of the row reaches it.
    if (const QUrl chat = whatsAppUrl(m_number); chat.isValid() && !chat.isEmpty()) {
        addSeparator();
        m_whatsApp = addAction(MenuWhatsApp, this, [&opener, chat] { opener.open(chat); });
    }
}

QAction *CallRowMenu::addMarkCallback(const QString &caption)
{
    if (m_markCallback)
        return m_markCallback;
    addSeparator();
    m_markCallback = addAction(caption, this, [this] { emit markCallbackRequested(m_number); });
    // Nobody can call back a call without a number.
    m_markCallback->setEnabled(!m_number.isEmpty());
    return m_markCallback;
}
