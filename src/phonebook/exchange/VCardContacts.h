#pragma once

#include "phonebook/exchange/RawContact.h"
#include "phonebook/exchange/VCardProperty.h"

// The cards of a vCard file made into contacts: each property a record uses is kept in the
// card being read, and the card is handed on as a RawContact when it ends.
class VCardContacts
{
public:
    explicit VCardContacts(const ContactSink &sink)
        : m_sink(sink)
    {
    }

    bool sawCard() const { return m_cards > 0; }
    // The sink asked to stop.
    bool stopped() const { return m_stopped; }

    // One property line, in file order; lineNumber is where the line starts.
    void line(const VCardProperty::Line &property, int lineNumber);
    // The end of the file: a card still open ends here.
    void finish();

private:
    // The card being read.
    struct Card {
        int number = 0;
        int line = 0;
        QString fn, person, org;
        bool company = false;
        QStringList adr; // the first or preferred ADR, by components
        bool adrPref = false;
        bool hasAdr = false;
        QStringList phones, emails, notes;
        QStringList remarks; // the reader's own, for the summary
        int prefEmails = 0; // preferred e-mails go first
        int morePhones = 0, moreEmails = 0; // beyond what is kept
        qsizetype notesSize = 0;
        QString url, cnpj, ie, divers;
        bool hasDivers = false;
    };

    void take(VCardProperty::Prop prop, const VCardProperty::Params &params, const QString &value);
    void emitCard();

    const ContactSink &m_sink;
    Card m_card;
    bool m_inCard = false;
    bool m_stopped = false;
    int m_cards = 0;
};
